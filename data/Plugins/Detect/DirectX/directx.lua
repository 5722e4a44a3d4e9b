-- Returns true when DirectX of at least strMinVer is installed.
function Detect_DirectX(strMinVer)
	local strVer = Registry.GetValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", "Version", false);
	if (strVer == "") then
		return false;
	end
	return String.CompareFileVersions(strVer, "4." .. strMinVer) >= 0;
end
