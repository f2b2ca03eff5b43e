#pragma once
// The three parts the windows are built from, for a file that uses all of
// them: the clickable picture, the control builder, the handler guard and seams.
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
