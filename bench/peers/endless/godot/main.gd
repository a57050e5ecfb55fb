extends Node2D
# The shipped endless game's workload for Godot 3.2, headless: the same game as ../love/main.lua (see
# there), in Godot's own idioms: pixels (K px a world unit, y down), a RigidBody2D with one
# CollisionShape2D per hazard on layer 2 (mask 0, so hazards meet neither each other nor the ball's body),
# the ball a RigidBody2D whose Area2D child (mask 2) reports the hazards it enters, each hazard's pulse a
# Tween on its CollisionShape2D's scale (there: OutQuad, back: InQuad, the game's yoyo), the hammer size as
# the shapes' radius, and a hazard let go with queue_free once it can no longer matter.
# Env: FRAMES (3600), WORKLOAD (../workload.txt), RETIRE (1; 0 keeps every hazard).
const K = 50.0
var FRAMES = 3600
var RETIRE = true
var w = {}
var rows = []
var frames = 0
var hits = 0
var jumps = 0
var retired = 0
var hazards = []
var ball
var ball_shape
var ball_scale = 0.5 setget set_ball_scale
var ball_tween
var armed = false
var lowest = 0.0
var hammer = 1.0

func set_ball_scale(s):
	ball_scale = s
	if ball_shape: ball_shape.radius = w.ball.radius * K * s

# `NAME KEY VALUE ...` lines into dictionaries by name; `row` and `shot` lines into the rows' batteries.
func read_workload(path):
	var f = File.new()
	if f.open(path, File.READ) != OK:
		push_error("cannot read the workload " + path)
		get_tree().quit(1)
		return
	var shots = []
	while not f.eof_reached():
		var words = Array(f.get_line().split(" ", false))
		if words.empty() or words[0].begins_with("#"):
			continue
		if words[0] == "row":
			rows.append({"x": float(words[2]), "y": float(words[3]), "shots": [], "next": 0})
		elif words[0] == "shot":
			shots.append({"frame": int(words[1]), "row": int(words[2]), "x": float(words[3]), "y": float(words[4]),
					"vx": float(words[5]), "vy": float(words[6])})
		else:
			var v = {}
			for i in range(1, words.size() - 1, 2):
				v[words[i]] = float(words[i + 1])
			w[words[0]] = v
	f.close()
	for s in shots:
		rows[s.row].shots.append(s)

func _ready():
	var v = OS.get_environment("FRAMES")
	FRAMES = int(v) if v != "" else 3600
	RETIRE = OS.get_environment("RETIRE") != "0"
	var path = OS.get_environment("WORKLOAD")
	if path == "":
		path = ProjectSettings.globalize_path("res://").plus_file("../workload.txt")
	read_workload(path)
	Engine.iterations_per_second = int(w.fps.value)
	Physics2DServer.area_set_param(get_world_2d().space, Physics2DServer.AREA_PARAM_GRAVITY, -w.gravity.y * K)
	ball_scale = w.ball.scale
	hammer = w.hammer.start
	lowest = w.ball.y
	ball = RigidBody2D.new()
	ball.mode = RigidBody2D.MODE_CHARACTER
	ball.mass = w.ball.mass; ball.gravity_scale = 0.0; ball.linear_damp = w.ball.drag; ball.angular_damp = 0.0
	ball.collision_layer = 1; ball.collision_mask = 0
	ball.position = Vector2(w.ball.x * K, -w.ball.y * K)
	var area = Area2D.new(); area.collision_layer = 0; area.collision_mask = 2; area.monitorable = false
	var cs = CollisionShape2D.new(); ball_shape = CircleShape2D.new(); ball_shape.radius = w.ball.radius * K * ball_scale
	cs.shape = ball_shape; area.add_child(cs); ball.add_child(area)
	area.connect("body_entered", self, "_on_hit")
	add_child(ball)
	ball_tween = Tween.new(); add_child(ball_tween)

func _fire(s):
	var b = RigidBody2D.new()
	b.mode = RigidBody2D.MODE_CHARACTER
	b.mass = w.hazard.mass; b.gravity_scale = 0.0; b.linear_damp = 0.0; b.angular_damp = 0.0
	b.collision_layer = 2; b.collision_mask = 0
	var cs = CollisionShape2D.new(); var c = CircleShape2D.new(); c.radius = w.hazard.radius * K * hammer; cs.shape = c
	b.add_child(cs)
	b.position = Vector2(s.x * K, -s.y * K)
	b.linear_velocity = Vector2(s.vx * K, -s.vy * K)
	add_child(b)
	var tw = Tween.new(); b.add_child(tw)
	var most = Vector2(w.pulse.most, w.pulse.most)
	var leg = w.pulse.seconds
	tw.interpolate_property(cs, "scale", Vector2(1, 1), most, leg, Tween.TRANS_QUAD, Tween.EASE_OUT, 1.0 / 60)
	tw.interpolate_property(cs, "scale", most, Vector2(1, 1), leg, Tween.TRANS_QUAD, Tween.EASE_IN, leg + 1.0 / 60)
	tw.repeat = true; tw.start()
	hazards.append({"body": b, "shape": c})

func _on_hit(_b):
	hits += 1

func _tap():
	if not armed:
		armed = true; ball.gravity_scale = w.ball.gravity_scale; ball.linear_velocity = Vector2(0, 0)
		return
	ball.linear_velocity = Vector2(0, 0)
	ball.apply_central_impulse(Vector2(0, -w.ball.jump * K))
	hammer -= w.hammer.shrink; jumps += 1
	if ball_scale < w.grow.most:
		ball_tween.interpolate_property(self, "ball_scale", ball_scale, ball_scale + w.grow.step, w.grow.seconds,
				Tween.TRANS_QUAD, Tween.EASE_OUT)
		ball_tween.start()

# Past the view's side moving away, or far above all the ball can still reach.
func _gone(x, y, vx):
	if (x > w.retire.beyond_x and vx > 0) or (x < -w.retire.beyond_x and vx < 0):
		return true
	return y > lowest + w.retire.above

func _physics_process(delta):
	frames += 1
	for row in rows:
		while row.next < row.shots.size() and row.shots[row.next].frame == frames:
			_fire(row.shots[row.next])
			row.next += 1
	var y = -ball.position.y / K
	if y < lowest: lowest = y
	if frames >= w.taps.first and int(frames - w.taps.first) % int(w.taps.every) == 0 and y - lowest <= w.taps.ignored_above:
		_tap()
	hammer = clamp(hammer, w.hammer.least, w.hammer.most)
	var grow = 1 + delta / w.speedup.every
	var r = w.hazard.radius * K * hammer
	var kept = []
	for h in hazards:
		var b = h.body
		var v = b.linear_velocity * grow
		if v.length() > w.speedup.floor * K: v = v.clamped(w.speedup.cap * K)
		b.linear_velocity = v
		var p = b.position / K
		if RETIRE and _gone(p.x, -p.y, v.x):
			b.queue_free(); retired += 1
		else:
			h.shape.radius = r
			kept.append(h)
	hazards = kept
	if frames >= FRAMES:
		print("godot frames %d hazards %d retired %d hits %d jumps %d ball y %.1f scale %.2f hammer %.2f" % [frames,
				hazards.size(), retired, hits, jumps, -ball.position.y / K, ball_scale, hammer])
		get_tree().quit()
