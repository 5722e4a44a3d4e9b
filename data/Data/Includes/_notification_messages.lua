-- Texts of the runtime's notification codes.
_tblNotificationMessages = {};
_tblNotificationMessages[0] = "Done.";
_tblNotificationMessages[1] = "Copying files...";
_tblNotificationMessages[2] = "Deleting files...";
_tblNotificationMessages[3] = "Searching for files...";
_tblNotificationMessages[4] = "Downloading...";
_tblNotificationMessages[5] = "Installing...";
_tblNotificationMessages[6] = "Please wait...";
