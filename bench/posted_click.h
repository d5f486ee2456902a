#pragma once

// A left click put in the window system's queue for a control of the open
// dialog, where it waits behind whatever the window has not handled yet, as
// a person's click does; and one turn of the dialog's loop over what waits.
// One implementation per window back end.
void PostClick(int controlId);
void HandleWaitingEvents();
