-- Asks before the application closes; put it in a button's On Click event.
local answer = Dialog.Message("Exit", "Do you really want to exit?",
    MB_YESNO, MB_ICONQUESTION);
if answer == IDYES then
	Application.Exit();
end
