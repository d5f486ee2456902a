#pragma once

#include "wnd.h"

// An edit control of a dialog, bound with DDX_Control.
class CEdit : public CWnd {};
