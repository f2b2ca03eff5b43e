// Put ahead of Qt's own headers when presentation/ is compiled: every Qt
// Widgets header includes this one first, so one spelled <QtWidgets/...>
// (which the shared Qt include folder would still find) stops the build here.
#error "presentation/ links Qt Core only: what sets widgets belongs in windows/"
