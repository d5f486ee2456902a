#pragma once

// Everything the program uses of its class-library layer.

#include "data_exchange.h"
#include "dialog.h"
#include "edit.h"
#include "message_box.h"
#include "win_app.h"
#include "win_types.h"
#include "wnd.h"
