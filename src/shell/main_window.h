// What the engine may ask of the application's main window.
#pragma once

// Posts WM_CLOSE (both parameters 0) to the application's main window, if there is one.
void PostCloseToMainWindow();
// The saver window's own close request (it goes through the password gate); nothing happens
// when the main window is not a saver window.
void RequestSaverClose();
