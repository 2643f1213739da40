-- The Ardour side of ardour_vst3.sh, run by ardour7-lua on the Dummy backend. CORVANE_STEP says which part:
--   create:  records a second of the backend's sine input on a stereo track, puts the Corvane VST3 on it, lists
--            the automatable parameters, reads the latency in POST, sets Mode to LIVE and reads it again, sets a
--            few values, prints every value and saves the session;
--   restore: loads the saved session (a new process) and prints the latency and every value again;
--   window:  puts the Corvane VST3 on a stereo track of a new session and saves it, for ardour_window.sh to open in
--            Ardour's own window.
-- CORVANE_LATENCY_POST and CORVANE_LATENCY_LIVE are the latencies corvane-render reports: a latency is read once it
-- has come to the expected value or after a generous bound, so a busy machine makes the run slower, not different
-- (the driver compares what was read). Lines for the driver start with a word in capitals; everything else is
-- Ardour's own chatter.

local step = os.getenv ("CORVANE_STEP")
local folder = os.getenv ("CORVANE_SESSION_DIR")
local expected_post = tonumber (os.getenv ("CORVANE_LATENCY_POST"))
local expected_live = tonumber (os.getenv ("CORVANE_LATENCY_LIVE"))
local name = "corvane"
local bound = 60 -- seconds

local function wait (seconds)
	for _ = 1, math.floor (seconds * 20) do ARDOUR.LuaAPI.usleep (50000) end
end

-- Waits until the condition holds, checking every 50 ms, for at most the bound; returns whether it held.
local function wait_until (condition)
	for _ = 1, bound * 20 do
		if condition () then return true end
		ARDOUR.LuaAPI.usleep (50000)
	end
	return condition ()
end

local function regions_of (track)
	local count = 0
	for _ in track:playlist ():region_list ():iter () do count = count + 1 end
	return count
end

-- The insert's latency once it is the expected one, or whatever it is after the bound.
local function latency_once (insert, expected)
	wait_until (function () return insert:signal_latency () == expected end)
	return insert:signal_latency ()
end

-- The index of the automatable parameter with this label, -1 when there is none.
local function parameter_named (plugin, label)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == label then return i end
	end
	return -1
end

local function print_values (insert)
	local plugin = insert:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		print (string.format ("VALUE %d %.6f", i, ARDOUR.LuaAPI.get_processor_param (insert, i)))
	end
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave")
backend:set_sample_rate (48000)
backend:set_buffer_size (256)
AudioEngine:start (false)

if step == "create" then
	create_session (folder, name, 48000)
	local track = Session:new_audio_track (2, 2, nil, 1, "voice", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	-- Rolls for at least 1.1 seconds of the session's own time, however slowly the machine runs it.
	wait_until (function () return Session:transport_rolling () and Session:transport_sample () >= 52800 end)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	wait_until (function () return not Session:transport_rolling () and regions_of (track) > 0 end)
	track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	for region in track:playlist ():region_list ():iter () do
		print ("RECORDED", region:position ():samples (), region:length ():samples ())
	end

	local insert = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
	if insert:isnil () then
		print ("NOPLUGIN")
		close_session ()
		return
	end
	track:add_processor_by_index (insert, 0, nil, true)
	local plugin = insert:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
			print ("PARAM " .. plugin:parameter_label (i))
		end
	end

	print ("LATENCY POST", latency_once (insert, expected_post))
	ARDOUR.LuaAPI.set_processor_param (insert, parameter_named (plugin, "Mode"), 0)          -- LIVE
	print ("LATENCY LIVE", latency_once (insert, expected_live))
	ARDOUR.LuaAPI.set_processor_param (insert, parameter_named (plugin, "Input Gain"), 0.25) -- -12 dB
	ARDOUR.LuaAPI.set_processor_param (insert, parameter_named (plugin, "Body Type"), 0.25)  -- the second of five
	ARDOUR.LuaAPI.set_processor_param (insert, parameter_named (plugin, "Tape Bias"), 0.75)  -- OVER 50%
	wait (0.3)
	print_values (insert)
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif step == "window" then
	create_session (folder, name, 48000)
	local track = Session:new_audio_track (2, 2, nil, 1, "voice", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	local insert = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
	if insert:isnil () then
		print ("NOPLUGIN")
	else
		track:add_processor_by_index (insert, 0, nil, true)
		Session:save_state ("", false, false, false, false, false)
	end
	close_session ()
elseif step == "restore" then
	load_session (folder, name)
	local insert = Session:route_by_name ("voice"):nth_plugin (0)
	print ("LATENCY RESTORED", latency_once (insert, expected_live))
	print_values (insert)
	close_session ()
end
