-- The shipped endless game's workload for LÖVE 11.4, headless: the rows the game's generator leaves
-- standing at the seed, each a battery that fires its shots at the frames and speeds the game's own run
-- shows; the hazards drifting across the shaft, hurried along, pulsing with the hammer size, and let go
-- once they can no longer meet the ball nor be seen; the ball hopping on a tap every half second.
-- Every value comes from ../workload.txt, which mumbo_peer_workload reads off the live game
-- (bench/peers/make_workload.cpp); `WORKLOAD` names another such file.
-- Env: FRAMES (3600), WORKLOAD, RETIRE (1; 0 keeps every hazard), FIRST_FRAME_FILE (the monotonic clock
-- at the end of the first frame is written there, as the game marks its own).
-- Not modelled (the game's figure includes them): its interface, camera, parallax, sprites, sound.
local FRAMES = tonumber(os.getenv("FRAMES") or "3600")
local RETIRE = (os.getenv("RETIRE") or "1") ~= "0"

-- `NAME KEY VALUE ...` lines into tables by name; `row` and `shot` lines into the rows' batteries.
local function readWorkload(path)
  local w = {rows = {}}
  local shots = {}
  for line in io.lines(path) do
    local words = {}
    for word in line:gmatch("%S+") do words[#words + 1] = word end
    local head = words[1]
    if head == "row" then
      w.rows[#w.rows + 1] = {x = tonumber(words[3]), y = tonumber(words[4]), shots = {}, next = 1}
    elseif head == "shot" then
      shots[#shots + 1] = {frame = tonumber(words[2]), row = tonumber(words[3]) + 1, x = tonumber(words[4]),
                           y = tonumber(words[5]), vx = tonumber(words[6]), vy = tonumber(words[7])}
    elseif head and head:sub(1, 1) ~= "#" then
      local v = {}
      for i = 2, #words - 1, 2 do v[words[i]] = tonumber(words[i + 1]) end
      w[head] = v
    end
  end
  for _, s in ipairs(shots) do table.insert(w.rows[s.row].shots, s) end
  return w
end

local function outQuad(t) return 1 - (1 - t) * (1 - t) end

local function markFirstFrame()
  local path = os.getenv("FIRST_FRAME_FILE")
  if not path or path == "" then return end
  local ffi = require("ffi")
  pcall(ffi.cdef, "typedef struct { long tv_sec; long tv_nsec; } peer_timespec;"
                  .. " int clock_gettime(int, peer_timespec*);")
  local t = ffi.new("peer_timespec")
  ffi.C.clock_gettime(1, t) -- CLOCK_MONOTONIC
  local f = io.open(path, "w")
  f:write(string.format("%d.%09d\n", tonumber(t.tv_sec), tonumber(t.tv_nsec)))
  f:close()
end

function love.run()
  local w = readWorkload(os.getenv("WORKLOAD") or (love.filesystem.getSource() .. "/../workload.txt"))
  local dt = 1 / w.fps.value
  love.physics.setMeter(1)
  local world = love.physics.newWorld(w.gravity.x, w.gravity.y, true)
  local hits = 0
  world:setCallbacks(function() hits = hits + 1 end)

  local B, H, P, S, R = w.ball, w.hazard, w.pulse, w.speedup, w.retire
  local ball = love.physics.newBody(world, B.x, B.y, "dynamic")
  local ballScale = B.scale
  local ballFixture = love.physics.newFixture(ball, love.physics.newCircleShape(B.radius * ballScale), 1)
  ballFixture:setSensor(true); ballFixture:setCategory(1)
  ball:setFixedRotation(true); ball:setMass(B.mass); ball:setLinearDamping(B.drag); ball:setGravityScale(0)
  local ballShape = ballFixture:getShape()
  local armed, lowest, grow = false, B.y, nil
  local hammer = w.hammer.start
  local jumps, retired = 0, 0
  local hazards = {}

  local function fire(s)
    local body = love.physics.newBody(world, s.x, s.y, "dynamic")
    body:setGravityScale(0); body:setFixedRotation(true); body:setLinearDamping(0)
    local f = love.physics.newFixture(body, love.physics.newCircleShape(H.radius * hammer), 1)
    f:setSensor(true); f:setCategory(2); f:setMask(2)
    body:setMass(H.mass)
    body:setLinearVelocity(s.vx, s.vy)
    hazards[#hazards + 1] = {body = body, shape = f:getShape(), age = 0}
  end

  local function tap()
    if not armed then
      armed = true; ball:setGravityScale(B.gravity_scale); ball:setLinearVelocity(0, 0)
      return
    end
    ball:setLinearVelocity(0, 0); ball:applyLinearImpulse(0, B.jump)
    hammer = hammer - w.hammer.shrink; jumps = jumps + 1
    if ballScale < w.grow.most then grow = {from = ballScale, to = ballScale + w.grow.step, t = 0} end
  end

  -- A hazard past the view's side moving away, or far above all the ball can still reach, is let go.
  local function gone(h, x, y, vx)
    if x > R.beyond_x and vx > 0 or x < -R.beyond_x and vx < 0 then return true end
    return y > lowest + R.above
  end

  return function()
    for frame = 1, FRAMES do
      -- The rows' batteries: the shots whose first step is this frame's.
      for _, row in ipairs(w.rows) do
        local s = row.shots[row.next]
        while s and s.frame == frame do
          fire(s); row.next = row.next + 1; s = row.shots[row.next]
        end
      end
      world:update(dt)
      local _, by = ball:getPosition()
      if by < lowest then lowest = by end
      if frame >= w.taps.first and (frame - w.taps.first) % w.taps.every == 0
         and by - lowest <= w.taps.ignored_above then
        tap()
      end
      hammer = math.max(w.hammer.least, math.min(w.hammer.most, hammer))
      local kept = 0
      for i = 1, #hazards do
        local h = hazards[i]
        local b = h.body
        local vx, vy = b:getLinearVelocity()
        vx, vy = vx * (1 + dt / S.every), vy * (1 + dt / S.every)
        local speed = math.sqrt(vx * vx + vy * vy)
        if speed > S.floor and speed > S.cap then vx, vy = vx * S.cap / speed, vy * S.cap / speed end
        b:setLinearVelocity(vx, vy)
        local x, y = b:getPosition()
        if RETIRE and gone(h, x, y, vx) then
          b:destroy(); retired = retired + 1
        else
          local s = hammer
          h.age = h.age + 1
          if h.age > 1 then
            -- there and back over two half-second legs, easing out each way
            local leg = ((h.age - 2) * dt) % (2 * P.seconds)
            local u = leg <= P.seconds and outQuad(leg / P.seconds) or outQuad(2 - leg / P.seconds)
            s = s * (1 + (P.most - 1) * u)
          end
          h.shape:setRadius(H.radius * s)
          kept = kept + 1
          hazards[kept] = h
        end
      end
      for i = kept + 1, #hazards do hazards[i] = nil end
      if grow then
        grow.t = grow.t + dt
        local u = math.min(1, grow.t / w.grow.seconds)
        ballScale = grow.from + (grow.to - grow.from) * outQuad(u)
        if u >= 1 then grow = nil end
      end
      ballShape:setRadius(B.radius * ballScale)
      if frame == 1 then markFirstFrame() end
    end
    local _, by = ball:getPosition()
    print(string.format("love frames %d hazards %d retired %d hits %d jumps %d ball y %.1f scale %.2f hammer %.2f",
                        FRAMES, #hazards, retired, hits, jumps, by, ballScale, hammer))
    return 0
  end
end
