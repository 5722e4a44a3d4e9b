-- Returns true when Windows Media Player of at least strMinVer is installed.
function Detect_MediaPlayer(strMinVer)
	local strVer = File.GetVersionInfo(_SystemFolder .. "\\wmp.dll").FileVersion;
	if (strVer == nil or strVer == "") then
		return false;
	end
	return String.CompareFileVersions(strVer, strMinVer) >= 0;
end
