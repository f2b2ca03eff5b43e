// Put ahead of Qt's own headers when presentation/ is compiled: every Qt Gui
// header includes this one first, so one spelled <QtGui/...> (which the shared
// Qt include folder would still find) stops the build here.
#error "presentation/ links Qt Core only: colours, fonts and pictures belong in windows/"
