#pragma once

// Everything the program uses of its class-library layer.

#include "button.h"
#include "combo_box.h"
#include "data_exchange.h"
#include "dialog.h"
#include "edit.h"
#include "file_dialog.h"
#include "list_ctrl.h"
#include "message_box.h"
#include "progress_ctrl.h"
#include "win_app.h"
#include "win_types.h"
#include "wnd.h"
#include "worker_thread.h"
