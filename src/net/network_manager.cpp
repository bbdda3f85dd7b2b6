/*
 * Runs both ends of a networked game over one transport. Step drives it: transport events become
 * handshakes and message batches, then a server runs the host's queued messages, sends variable
 * changes and takes a tick, while a client works through pending messages and interpolates. A peer
 * goes from connected to handshaken to ready, and gets objects, variables and snapshots only once
 * ready. Both roles share ids, the map from network id to live object. Reliable messages gather in
 * a batch per peer and leave with FlushAll at the latest; tick snapshots go out at once on the
 * unreliable channel.
 */
#include "net/network_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/world.h"
#include "net/codec.h"
#include "net/network_behaviour.h"
#include "net/protocol.h"

namespace net {
namespace {

// Slots beyond the game's connections, so peers that never finish a handshake (or are refused)
// cannot keep a real player out while the host waits for them to go.
constexpr int kSparePeerSlots = 6;
// A snapshot datagram stays under a usual path's MTU, so a lost fragment never loses a whole tick.
constexpr std::size_t kSnapshotDatagramBytes = 1100;
// After an object stops changing, its last values are sent on this many more ticks (the snapshots
// travel unreliable), the last of them also on the reliable channel.
constexpr int kRepeatTicks = 3;
// Positions go in 1/128 of a world unit (about ±256 units), rotations in hundredths of a degree.
constexpr float kPositionQuantum = 128.0f;
// NormaliseDegrees keeps a rotation within 180 either way, which is 18000 in these units and fits
// the signed 16 bits it travels in.
constexpr float kRotationQuantum = 100.0f;
// Caps the count a client accepts; the 16-bit field itself could claim up to 65535 entries.
constexpr std::size_t kMaxSnapshotEntries = 8192;
// A client's clock follows the host's newest tick it holds; that tick is half a tick old on
// average when read (one arrives each tick), so the clock aims this far ahead of it and shows the
// host's present, not half a tick before it.
constexpr double kNewestTickAge = 0.5;

// One byte that says which values follow in a snapshot entry. The mirror flag needs no value of
// its own: kMirror says it changed and kMirrorValue says to what. An entry with a new x that
// turned mirrored has 1 + 16 + 128 = 145, followed by the two bytes of x.
enum Field : uint8_t {
    kX = 1,
    kY = 2,
    kZ = 4,
    kRot = 8,
    kMirror = 16,
    kAnim = 32,
    kMirrorValue = 128,
};
// Bit 64 has no meaning, so ReadSnapshot can tell a byte that carries it as malformed instead of
// misreading the bytes behind it.
constexpr uint8_t kKnownFields = kX | kY | kZ | kRot | kMirror | kAnim | kMirrorValue;

// Callers may pass null when they do not want the text.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Text from the wire, made safe to log (no control characters, no line breaks).
std::string Printable(std::string_view text) {
    std::string out;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

// Turns a value into wire steps, clamped to what an int16_t holds: 1.5 units at 128 steps is 192,
// and 300 units stops at 32767, just under 256 units. A value that is not finite becomes 0,
// because clamp and the integer conversion cannot deal with NaN.
int32_t Quantize(float v, float quantum) {
    if (!std::isfinite(v)) return 0;
    const float q = std::round(v * quantum);
    return int32_t(std::clamp(q, -32767.0f, 32767.0f));
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180. Interpolate also uses it on a difference of two angles to get the shorter turn.
float NormaliseDegrees(float d) {
    if (!std::isfinite(d)) return 0;
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// An object's state in wire units. Comparing these integers rather than floats means a movement
// too small for the wire is no change: 1.000 and 1.002 both give x = 128.
struct Quantized {
    int32_t x = 0, y = 0, z = 0, rot = 0;
    bool mirrored = false;
    bool hasAnim = false;
    uint32_t anim = 0;
};

// Takes the same properties that Interpolate and ClientSpawn set on the client, so the two sides
// must change together. It runs the game's readAnimationState on each tick, so that callback
// should have no side effects.
Quantized Read(NetworkIdentity& id) {
    const engine::GameObject& o = id.Owner();
    const engine::Vec3 p = o.Position();
    Quantized q;
    q.x = Quantize(p.x, kPositionQuantum);
    q.y = Quantize(p.y, kPositionQuantum);
    q.z = Quantize(p.z, kPositionQuantum);
    q.rot = Quantize(NormaliseDegrees(o.LocalRotation()), kRotationQuantum);
    q.mirrored = o.LocalMirrored();
    if (id.readAnimationState) {
        q.hasAnim = true;
        q.anim = id.readAnimationState();
    }
    return q;
}

// Gives the Field bits in which two states differ, 0 when they are equal on the wire. kMirrorValue
// is left out here, as it is a value and no change; SnapshotBodies adds it.
uint8_t Differences(const Quantized& a, const Quantized& b) {
    uint8_t f = 0;
    if (a.x != b.x) f |= kX;
    if (a.y != b.y) f |= kY;
    if (a.z != b.z) f |= kZ;
    if (a.rot != b.rot) f |= kRot;
    if (a.mirrored != b.mirrored) f |= kMirror;
    if (a.hasAnim != b.hasAnim || a.anim != b.anim) f |= kAnim;
    return f;
}

}  // namespace

// One known state of an object on a client, in world units and degrees. The tick is a double
// because it is compared with the fractional time being shown.
struct Sample {
    double tick;
    engine::Vec3 position;
    float rotation;
    bool mirrored;
    bool hasAnim;
    uint32_t anim;
};

// What the server remembers per object to decide which fields go into the next snapshots.
struct SentState {
    Quantized last;
    // The fields changed on each of the last kRepeatTicks ticks (newest first): each change goes
    // out on that many snapshots, so a field that changed once (a new animation state) does not
    // ride along on every snapshot while the object goes on moving.
    std::array<uint8_t, kRepeatTicks> changedOn{};
    // Cleared when the object comes to rest, after these fields went into the reliable snapshot.
    uint8_t sinceRest = 0;  // fields changed since the object last came to rest
    // Ticks left on which an unchanged object is still sent; any new change sets it back to
    // kRepeatTicks.
    int repeatLeft = 0;
    uint8_t Recent() const {
        uint8_t f = 0;
        for (uint8_t c : changedOn) f |= c;
        return f;
    }
};

// The server's view of one connection. An entry outlives a refusal: it stays, marked dropped,
// until the transport reports the disconnect, so late data from that peer is still recognised and
// ignored.
struct PeerState {
    bool handshaken = false;
    bool dropped = false;  // refused or cut: nothing more is read from it
    bool ready = false;    // has loaded the current networked scene
    bool readyWaiting = false;
    // Seconds since the connection, counted only until the handshake; past config.handshakeTimeout
    // the peer is cut.
    double age = 0;
    std::vector<uint8_t> batch;
};

// A command or call from the host to itself. It holds ids and indexes rather than pointers, since
// the object may be gone by the time Step runs it.
struct LocalMessage {
    NetId id;
    uint8_t behaviour;
    uint8_t index;
    bool isCall;
    std::vector<uint8_t> args;
};

struct NetworkManager::Impl {
    explicit Impl(NetworkManager& self) : self(self) {}
    NetworkManager& self;
    // The scene-loaded callback holds a weak pointer to this, which is how it notices that the
    // manager no longer exists.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);

    std::unique_ptr<Transport> transport;
    TransportStats earlier;  // of the transports of earlier starts

    // Server.
    std::map<PeerId, PeerState> peers;
    // The player object made for each connection, with the host's own under kLocalPeer. An entry
    // may name an object that is gone; MakePlayer then replaces it.
    std::map<PeerId, NetId> players;
    bool localReady = false;
    // True while there is no scene to wait for, so a peer can become ready at once when no online
    // scene is in use.
    bool hostSceneLoaded = true;
    // Set while the old scene is replaced, which keeps Forget from sending a despawn for objects
    // that clients lose with their own copy of that scene.
    bool changingScene = false;
    // Numbers the scene changes, so a late answer to an earlier change is not taken for the
    // current one. Like tick and nextNetId it keeps counting when the server is stopped and
    // started again.
    uint32_t sceneSerial = 0;
    std::string netScene;
    NetId nextNetId = kFirstSpawnedNetId;
    std::map<NetId, SentState> sent;
    double tickClock = 0;
    uint32_t tick = 0;
    std::vector<LocalMessage> local;

    // Client.
    PeerId server = 0;
    bool accepted = false;
    double connectElapsed = 0;
    std::string connectTarget;
    std::vector<uint8_t> toServer;
    bool waitingForScene = false;
    bool sceneArrived = false;
    std::string awaitedScene;
    uint32_t awaitedSerial = 0;
    // Reliable messages in order of arrival. They wait here while a scene loads, because those
    // behind a scene change concern objects of the new scene.
    std::deque<std::pair<MessageType, std::vector<uint8_t>>> pending;
    // Per object, samples in rising tick order. ClientSpawn puts in the first; ReadSnapshot skips
    // an object that has none, as it would lack the values an entry leaves out.
    std::map<NetId, std::deque<Sample>> interp;
    // The estimated present tick of the host, with a fraction. What is shown lies
    // config.interpolationTicks behind it.
    double clientTick = 0;
    double newestTick = 0;
    bool haveTick = false;
    int hostTickRate = 20;

    // Both.
    std::map<NetId, engine::Handle<NetworkIdentity>> ids;
    // Every identity that points at this manager, spawned or not, so none is left pointing at it
    // once it goes.
    std::vector<engine::Handle<NetworkIdentity>> known;
    void Know(NetworkIdentity& id) {
        // Dead handles are swept out only once the list is long, so most additions stay cheap and
        // the list does not grow with every object ever made.
        if (known.size() > 256) {
            std::erase_if(known, [](const engine::Handle<NetworkIdentity>& h) { return !h; });
        }
        known.push_back(id.HandleAs<NetworkIdentity>());
    }
    std::vector<std::pair<std::string, engine::Template>> templates;
    uint64_t dropped = 0;
    uint64_t refused = 0;

    // Null both for an unknown id and for one whose object has died, so callers need a single
    // check.
    NetworkIdentity* Find(NetId id) const {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second.Get();
    }
    void Drop(const std::string& why) {
        ++dropped;
        engine::Log::Warning("network: dropped " + why);
    }

    // --- sending -------------------------------------------------------------------------------
    void Append(std::vector<uint8_t>& batch, PeerId peer, MessageType type,
                std::span<const uint8_t> body) {
        // A refusal usually means the batch is full, so it is sent and the message tried again on
        // an empty one. If that fails too, the message is too long by itself and is dropped.
        if (AppendMessage(batch, type, body)) return;
        Flush(batch, peer);
        if (!AppendMessage(batch, type, body)) Drop("a message too long to send");
    }
    void Flush(std::vector<uint8_t>& batch, PeerId peer) {
        if (batch.empty()) return;
        // The batch is emptied even without a transport, so old messages cannot leak into a later
        // connection.
        if (transport) transport->Send(peer, Channel::Reliable, batch);
        batch.clear();
    }
    void ToReadyPeers(MessageType type, std::span<const uint8_t> body) {
        for (auto& [peer, p] : peers) {
            // Peers that are loading a scene are passed over; MakeReady later sends them the full
            // current state, so they need no catching up.
            if (p.handshaken && !p.dropped && p.ready) Append(p.batch, peer, type, body);
        }
    }
    void ToPeer(PeerId peer, MessageType type, std::span<const uint8_t> body) {
        auto it = peers.find(peer);
        if (it != peers.end()) Append(it->second.batch, peer, type, body);
    }
    void ToServer(MessageType type, std::span<const uint8_t> body) {
        Append(toServer, server, type, body);
    }
    void FlushAll() {
        // Includes peers that are not ready, since the welcome and scene changes must reach them.
        for (auto& [peer, p] : peers) Flush(p.batch, peer);
        if (server) Flush(toServer, server);
    }

    // --- objects -------------------------------------------------------------------------------
    std::vector<uint8_t> SpawnBody(NetworkIdentity& id, PeerId recipient) {
        // Builds the state of one object for one recipient. The layout must match the reads in
        // ClientSpawn field by field.
        Writer w;
        engine::GameObject& o = id.Owner();
        w.U32(id.netId);
        w.I32(id.templateId);
        uint8_t flags = 0;
        // Bit 1 tells the recipient that the object is its own, which is why the body is built per
        // peer. Owner 0 means none and must not match.
        if (id.ownerConnection != 0 && id.ownerConnection == recipient) flags |= 1;
        w.U8(flags);
        w.Vec3(o.Position());
        w.F32(NormaliseDegrees(o.LocalRotation()));
        w.Bool(o.LocalMirrored());
        w.Bool(bool(id.readAnimationState));
        // The word is written even without an animation state, as 0, so the layout stays fixed;
        // the flag before it tells the client whether to use it.
        w.U32(id.readAnimationState ? id.readAnimationState() : 0);
        // Becomes the tick of the client's first sample, so snapshots from before the spawn are
        // skipped as older.
        w.U32(tick);
        const auto& behaviours = id.Behaviours();
        w.U8(uint8_t(std::min<std::size_t>(behaviours.size(), 255)));
        for (std::size_t i = 0; i < behaviours.size() && i < 255; ++i) {
            Writer state;
            for (const SyncVarBase* v : behaviours[i]->Vars()) v->Write(state);
            // A block per component lets ClientSpawn check that its own component used up exactly
            // the bytes meant for it.
            w.Block(state.Data());
        }
        if (!w.Ok()) engine::Log::Error("network: an object's state does not fit one message");
        return w.Take();
    }

    // Sends the variables changed since the last pass, grouped per component with a mask of which
    // ones follow. With bits 0 and 2 set (mask 5), the first and third variables are written, in
    // that order, and ClientVars reads them in the same order.
    void SendVarChanges() {
        for (auto& [netId, handle] : ids) {
            NetworkIdentity* id = handle.Get();
            if (!id) continue;
            const auto& behaviours = id->Behaviours();
            for (std::size_t b = 0; b < behaviours.size() && b < 255; ++b) {
                NetworkBehaviour& nb = *behaviours[b];
                const uint64_t mask = nb.DirtyMask();
                if (!mask) continue;
                // Cleared even when no peer is ready: whoever becomes ready later gets current
                // values in a spawn message.
                nb.ClearDirty();
                Writer w;
                w.U32(netId);
                w.U8(uint8_t(b));
                w.U64(mask);
                for (std::size_t v = 0; v < nb.Vars().size(); ++v) {
                    if (mask & (uint64_t{1} << v)) nb.Vars()[v]->Write(w);
                }
                if (w.Ok()) ToReadyPeers(MessageType::Vars, w.Data());
            }
        }
    }

    // Brings a peer into the running game. It is marked ready first, so that Spawn, called by
    // MakePlayer, also includes it; its player is made after the loop, so it is not sent twice.
    void MakeReady(PeerId peer) {
        auto it = peers.find(peer);
        if (it == peers.end()) return;
        it->second.ready = true;
        it->second.readyWaiting = false;
        for (auto& [netId, handle] : ids) {
            if (NetworkIdentity* id = handle.Get()) {
                // Scene objects go out too. The client already has them from its own scene and
                // takes just the state from the message.
                ToPeer(peer, MessageType::Spawn, SpawnBody(*id, peer));
            }
        }
        MakePlayer(peer);
    }

    void MakePlayer(PeerId peer) {
        if (self.config.playerTemplate.empty()) return;
        auto it = players.find(peer);
        // A player that still exists is kept. After a scene change the old one is gone, Find gives
        // null, and a new one is made.
        if (it != players.end() && Find(it->second)) return;
        engine::GameObject* o = self.Instantiate(self.config.playerTemplate, {});
        if (!o) return;
        if (self.Spawn(*o, peer)) players[peer] = o->GetComponent<NetworkIdentity>()->netId;
    }

    // Runs when the server's own copy of the networked scene is in place. Objects can be made only
    // from here on, so peers that finished loading earlier were held back with readyWaiting.
    void HostSceneLoaded() {
        hostSceneLoaded = true;
        changingScene = false;
        if (self.mode == NetworkMode::Host) {
            localReady = true;
            MakePlayer(kLocalPeer);
        }
        // Collected first, because MakeReady creates objects and runs game code, which should not
        // happen in the middle of a walk over peers.
        std::vector<PeerId> waiting;
        for (auto& [peer, p] : peers) {
            if (p.readyWaiting) waiting.push_back(peer);
        }
        for (PeerId peer : waiting) MakeReady(peer);
    }

    // --- snapshots -----------------------------------------------------------------------------
    struct Entry {
        NetId id;
        uint8_t fields;
        Quantized q;
    };

    // Snapshot bodies for the entries, each small enough for one datagram; always at least one,
    // so every tick sends its number and a client's clock follows the host's when nothing moves.
    std::vector<std::vector<uint8_t>> SnapshotBodies(const std::vector<Entry>& entries) const {
        std::vector<std::vector<uint8_t>> bodies;
        std::size_t next = 0;
        // The loop tests at its end so that an empty list still gives one body with the tick and a
        // count of 0.
        do {
            Writer w;
            w.U32(tick);
            // The number of entries is known only when the body is full, so its place is kept here
            // and filled in below, low byte first: 300 becomes 0x2C, 0x01.
            const std::size_t countAt = w.Size();
            w.U16(0);
            uint16_t count = 0;
            NetId previous = 0;
            // The size is checked before an entry is written, so a body can pass the limit by part
            // of one entry.
            while (next < entries.size() && w.Size() < kSnapshotDatagramBytes) {
                const Entry& e = entries[next++];
                // Ids are written as the distance from the previous one, which keeps them small:
                // 65536, 65537 and 65540 go as 65536, 1 and 3. This needs entries in rising id
                // order, which they have from walking the ids map. Every body starts again from 0,
                // so each can be read alone.
                w.VarU32(e.id - previous);
                previous = e.id;
                uint8_t fields = e.fields;
                if (fields & kMirror && e.q.mirrored) fields |= kMirrorValue;
                w.U8(fields);
                if (fields & kX) w.I16(int16_t(e.q.x));
                if (fields & kY) w.I16(int16_t(e.q.y));
                if (fields & kZ) w.I16(int16_t(e.q.z));
                if (fields & kRot) w.I16(int16_t(e.q.rot));
                if (fields & kAnim) w.U32(e.q.anim);
                ++count;
            }
            std::vector<uint8_t> body = w.Take();
            body[countAt] = uint8_t(count);
            body[countAt + 1] = uint8_t(count >> 8);
            bodies.push_back(std::move(body));
        } while (next < entries.size());
        return bodies;
    }

    // Compares each synced object with what it was a tick ago and sends the changed ones. A change
    // at tick 10 goes out at ticks 10, 11 and 12, so a single lost datagram does not lose it.
    void SendSnapshots() {
        std::vector<Entry> moving;
        std::vector<Entry> resting;
        for (auto& [netId, handle] : ids) {
            NetworkIdentity* id = handle.Get();
            // Scene objects have template -1 and are left out here even if syncPosition is
            // switched on.
            if (!id || !id->syncPosition || id->templateId < 0) continue;
            SentState& s = sent[netId];
            const Quantized now = Read(*id);
            const uint8_t changed = Differences(now, s.last);
            s.last = now;
            // Moves the history back one tick and drops the oldest; copying from the end keeps
            // values from being overwritten before they are moved.
            std::copy_backward(s.changedOn.begin(), s.changedOn.end() - 1, s.changedOn.end());
            s.changedOn.front() = changed;
            if (changed) {
                s.sinceRest |= changed;
                s.repeatLeft = kRepeatTicks;
                // Sends the changes of recent ticks with their present values, so a repeat carries
                // the newest state rather than the one that was lost.
                moving.push_back({netId, s.Recent(), now});
            } else if (s.repeatLeft > 0) {
                moving.push_back({netId, s.Recent(), now});
                if (--s.repeatLeft == 0) {
                    // Come to rest: all it changed since it last rested goes once more, reliably,
                    // so a client never keeps a stale place whatever the snapshots lost.
                    resting.push_back({netId, s.sinceRest, now});
                    s.sinceRest = 0;
                }
            }
        }
        // The body has nothing specific to a recipient, so one batch serves all ready peers. It
        // goes directly to the transport, not through the reliable batches.
        for (const std::vector<uint8_t>& body : SnapshotBodies(moving)) {
            std::vector<uint8_t> batch;
            AppendMessage(batch, MessageType::Snapshot, body);
            for (auto& [peer, p] : peers) {
                if (p.handshaken && !p.dropped && p.ready && transport) {
                    transport->Send(peer, Channel::Unreliable, batch);
                }
            }
        }
        if (!resting.empty()) {
            for (const std::vector<uint8_t>& body : SnapshotBodies(resting)) {
                ToReadyPeers(MessageType::Snapshot, body);
            }
        }
    }

    // Reads the whole snapshot before touching any state, so a malformed one changes neither the
    // clock nor an object. Snapshots arrive here from both channels.
    void ReadSnapshot(std::span<const uint8_t> body) {
        Reader r(body);
        const uint32_t t = r.U32();
        const std::size_t count = r.U16();
        if (count > kMaxSnapshotEntries) r.Fail();
        struct Entry {
            NetId id;
            uint8_t fields;
            int16_t x, y, z, rot;
            uint32_t anim;
        };
        std::vector<Entry> entries;
        NetId previous = 0;
        for (std::size_t i = 0; i < count && r.Ok(); ++i) {
            Entry e{};
            const uint32_t gap = r.VarU32();
            // Ids must rise strictly, so a gap of 0 is malformed, and so is a first id of 0. The
            // second test refuses a gap that would wrap past the largest id.
            if (gap == 0 || gap > 0xFFFFFFFFu - previous) r.Fail();
            e.id = previous + gap;
            previous = e.id;
            e.fields = r.U8();
            if (e.fields & ~kKnownFields) r.Fail();
            if (e.fields & kX) e.x = r.I16();
            if (e.fields & kY) e.y = r.I16();
            if (e.fields & kZ) e.z = r.I16();
            if (e.fields & kRot) e.rot = r.I16();
            if (e.fields & kAnim) e.anim = r.U32();
            entries.push_back(e);
        }
        if (!r.Finish()) {
            Drop("a malformed snapshot");
            return;
        }
        // Snapshots can arrive out of order, so the newest tick moves forward only. The very first
        // one sets the clock directly, as there is nothing yet to ease from.
        if (!haveTick || t > newestTick) newestTick = t;
        if (!haveTick) clientTick = t;
        haveTick = true;
        for (const Entry& e : entries) {
            auto it = interp.find(e.id);
            if (it == interp.end() || it->second.empty()) continue;
            std::deque<Sample>& samples = it->second;
            if (t <= samples.back().tick) continue;  // older than what we hold
            // Starts from the last known state, because an entry carries just the fields that
            // changed.
            Sample s = samples.back();
            // Unchanged since its last sample: it stood there until the tick before this one.
            if (t - s.tick > 1) {
                // With a last sample at tick 10 and an entry for tick 15, a copy of the old state
                // goes in at 14. The movement then takes the one tick it took on the host, instead
                // of being spread over five.
                Sample rest = s;
                rest.tick = t - 1;
                samples.push_back(rest);
            }
            s.tick = t;
            if (e.fields & kX) s.position.x = e.x / kPositionQuantum;
            if (e.fields & kY) s.position.y = e.y / kPositionQuantum;
            if (e.fields & kZ) s.position.z = e.z / kPositionQuantum;
            if (e.fields & kRot) s.rotation = e.rot / kRotationQuantum;
            if (e.fields & kMirror) s.mirrored = (e.fields & kMirrorValue) != 0;
            if (e.fields & kAnim) {
                s.hasAnim = true;
                s.anim = e.anim;
            }
            samples.push_back(s);
            while (samples.size() > 64) samples.pop_front();
        }
    }

    // Moves the client's clock and places each object where it was a little in the past, between
    // two samples that are already known.
    void Interpolate(double dt) {
        if (!haveTick) return;
        // Runs at the host's rate between snapshots: at 20 ticks a second, a step of 0.05 s adds
        // one tick.
        clientTick += dt * hostTickRate;
        // A small error is closed by a twentieth per call, too little to notice as a jump. Beyond
        // 4 ticks the clock is set outright: with newest tick 100 and the clock at 95 the gap is
        // 5.5, so it goes to 100.5.
        const double behind = newestTick + kNewestTickAge - clientTick;
        if (std::abs(behind) > 4) {
            clientTick = newestTick + kNewestTickAge;
        } else {
            clientTick += behind * 0.05;
        }
        // Showing a time behind the host leaves room for the next sample to arrive before it is
        // needed. A larger interpolationTicks hides more loss and adds more delay.
        const double renderTick = clientTick - self.config.interpolationTicks;
        for (auto& [netId, samples] : interp) {
            NetworkIdentity* id = Find(netId);
            if (!id || samples.empty()) continue;
            while (samples.size() >= 2 && samples[1].tick <= renderTick) samples.pop_front();
            const Sample& a = samples.front();
            engine::Vec3 position = a.position;
            float rotation = a.rotation;
            // The front sample is now the last one at or before the shown time, if there is one.
            // With no later sample, or when the shown time is still before the first, the object
            // simply stands at the front sample.
            if (samples.size() >= 2 && renderTick > a.tick) {
                const Sample& b = samples[1];
                // For samples at ticks 98 and 99 and a shown time of 98.5, this gives 0.5. The
                // divisor is above 0 because ReadSnapshot adds samples with rising ticks only.
                const float f = float((renderTick - a.tick) / (b.tick - a.tick));
                position = a.position + (b.position - a.position) * f;
                // Takes the short way round: from 170 to -170 the difference is -340, which
                // becomes 20, so halfway is 180 and not 0.
                float turn = NormaliseDegrees(b.rotation - a.rotation);
                rotation = a.rotation + turn * f;
            }
            engine::GameObject& o = id->Owner();
            o.SetPosition(position);
            o.SetLocalRotation(rotation);
            // The flip and the animation cannot be blended, so they switch when the shown time
            // reaches their sample. The callback gets the same word again on every call, so it
            // must cope with repeats.
            o.SetLocalMirrored(a.mirrored);
            if (a.hasAnim && id->applyAnimationState) id->applyAnimationState(a.anim);
        }
    }

    // --- receiving -----------------------------------------------------------------------------
    void ServerReceive(PeerId peer, Channel channel, std::span<const uint8_t> bytes);
    void ClientReceive(Channel channel, std::span<const uint8_t> bytes);
    void ClientHandle(MessageType type, std::span<const uint8_t> body);
    void ProcessPending();
    void ServerCommand(PeerId sender, std::span<const uint8_t> body);
    void RunCommand(PeerId sender, NetId netId, uint8_t behaviour, uint8_t index,
                    std::span<const uint8_t> args);
    void RunCall(NetId netId, uint8_t behaviour, uint8_t index, std::span<const uint8_t> args);
    void ClientSpawn(std::span<const uint8_t> body);
    void ClientVars(std::span<const uint8_t> body);
    void Refuse(PeerId peer, const std::string& reason);
    void Cut(PeerId peer, const std::string& why);
    // Starts the transport listening: the manager is then a server without a client.
    bool Listen(std::string* error);
    // The scene a network game starts in, on the server and (through it) every client.
    void EnterOnlineScene();
};

// Ends a connection without telling the peer why. Its entry stays in peers, marked dropped, until
// the transport reports the disconnect; erasing it here could invalidate an iterator or reference
// a caller still holds.
void NetworkManager::Impl::Cut(PeerId peer, const std::string& why) {
    ++refused;
    engine::Log::Warning("network: disconnected peer " + std::to_string(peer) + ": " + why);
    auto it = peers.find(peer);
    if (it != peers.end()) {
        it->second.dropped = true;
        it->second.batch.clear();
    }
    if (transport) transport->Disconnect(peer);
}

// Ends a connection with a reason the peer can show. The refusal replaces anything queued and is
// flushed before the disconnect, since after it nothing more would go out.
void NetworkManager::Impl::Refuse(PeerId peer, const std::string& reason) {
    ++refused;
    engine::Log::Warning("network: refused peer " + std::to_string(peer) + ": " + reason);
    Writer w;
    // The text is cut to the limit first, so a long reason is shortened rather than failing to be
    // written.
    w.String(reason.substr(0, kMaxReasonBytes), kMaxReasonBytes);
    auto it = peers.find(peer);
    if (it != peers.end()) {
        it->second.batch.clear();
        AppendMessage(it->second.batch, MessageType::Refuse, w.Data());
        Flush(it->second.batch, peer);
        it->second.dropped = true;
    }
    if (transport) transport->Disconnect(peer);
}

// Handles a datagram from a peer. Until the handshake is done the first message must be a Hello on
// the reliable channel; after that a client may send commands and scene-ready messages, and
// anything else is counted as dropped.
void NetworkManager::Impl::ServerReceive(PeerId peer, Channel channel,
                                         std::span<const uint8_t> bytes) {
    PeerState& p = peers[peer];
    if (p.dropped) return;
    if (!p.handshaken) {
        std::optional<Hello> hello;
        bool first = true;
        bool framed = ForEachMessage(bytes, [&](MessageType type, std::span<const uint8_t> body) {
            // Only the first message of the datagram counts. Others sent along with the Hello are
            // ignored, as the peer has not been accepted yet.
            if (first && type == MessageType::Hello) hello = DecodeHello(body);
            first = false;
        });
        if (!framed || !hello || channel != Channel::Reliable) {
            Cut(peer, "it did not start with a handshake");
            return;
        }
        if (auto why = RefusalFor(*hello, self.config.gameVersion)) {
            Refuse(peer, Printable(*why));
            return;
        }
        // Tested before handshaken is set, so the newcomer is not in the count. With
        // maxConnections 4, a host, which counts itself, takes three more peers.
        if (self.ConnectionCount() >= self.config.maxConnections) {
            Refuse(peer, "the game is full");
            return;
        }
        p.handshaken = true;
        Writer w;
        w.U16(kProtocolVersion);
        // The same clamp as in Step, so the client's clock runs at the rate the server really
        // ticks.
        w.U8(uint8_t(std::clamp(self.config.tickRate, 1, 120)));
        Append(p.batch, peer, MessageType::Welcome, w.Data());
        engine::Log::Info("network: peer " + std::to_string(peer) + " joined");
        // With a networked scene the peer has to load it first and becomes ready through
        // SceneReady. Without one it is ready now, and the welcome already stands ahead of the
        // spawns in its batch.
        if (!netScene.empty()) {
            Writer s;
            s.String(netScene, kMaxSceneNameBytes);
            s.U32(sceneSerial);
            Append(p.batch, peer, MessageType::SceneChange, s.Data());
        } else {
            MakeReady(peer);
        }
        self.onServerConnect.Raise(peer);
        return;
    }
    if (channel != Channel::Reliable) {
        Drop("a datagram from a client on the snapshot channel");
        return;
    }
    const bool framed = ForEachMessage(bytes, [&](MessageType type, std::span<const uint8_t> body) {
        // Looked up anew for each message, because handling an earlier one runs game code that may
        // have changed the peer's state.
        if (peers[peer].dropped) return;
        switch (type) {
            case MessageType::Command:
                ServerCommand(peer, body);
                break;
            case MessageType::SceneReady: {
                Reader r(body);
                // An answer with an old serial is ignored: if the server moved on from change 1 to
                // change 2, a reply of 1 says nothing about the scene now wanted. A repeated
                // answer is ignored as well, so the spawns are not sent twice.
                const uint32_t serial = r.U32();
                if (!r.Finish()) {
                    Drop("a malformed scene-ready message");
                } else if (serial == sceneSerial && !peers[peer].ready) {
                    if (hostSceneLoaded) {
                        MakeReady(peer);
                    } else {
                        peers[peer].readyWaiting = true;
                    }
                }
                break;
            }
            case MessageType::Call:
                Drop("a call sent to the server by peer " + std::to_string(peer));
                break;
            default:
                Drop("a host's message sent by peer " + std::to_string(peer));
                break;
        }
    });
    if (!framed) Drop("a malformed batch from peer " + std::to_string(peer));
}

void NetworkManager::Impl::ServerCommand(PeerId sender, std::span<const uint8_t> body) {
    Reader r(body);
    const NetId netId = r.U32();
    const uint8_t behaviour = r.U8();
    const uint8_t index = r.U8();
    const auto args = r.Rest();
    if (!r.Ok()) {
        Drop("a malformed command");
        return;
    }
    RunCommand(sender, netId, behaviour, index, args);
}

// Runs a command on the server, whether it came from a peer or from the host's own queue, so both
// meet the same checks.
void NetworkManager::Impl::RunCommand(PeerId sender, NetId netId, uint8_t behaviour, uint8_t index,
                                      std::span<const uint8_t> args) {
    NetworkIdentity* id = Find(netId);
    if (!id) {
        // Can happen in normal play, when the object was removed while the command was on its way.
        Drop("a command for unknown object " + std::to_string(netId));
        return;
    }
    const auto& behaviours = id->Behaviours();
    // Both indexes come from the wire and must be checked before they are used. The component goes
    // first, since the second test reads from it.
    if (behaviour >= behaviours.size() || index >= behaviours[behaviour]->Commands().size()) {
        Drop("a command the object does not have (object " + std::to_string(netId) + ")");
        return;
    }
    const auto& slot = behaviours[behaviour]->Commands()[index];
    // SendCommand makes a similar test on the sending device, but this one decides, as it compares
    // with the owner the server itself recorded.
    if (slot.auth == CommandAuth::OwnerOnly && id->ownerConnection != sender) {
        Drop("owner-only command " + slot.name + " from a device that does not own object " +
             std::to_string(netId));
        return;
    }
    Reader r(args);
    if (!slot.invoke(r, sender)) Drop("command " + slot.name + " with malformed arguments");
}

// The client's counterpart of RunCommand, also used for the host's own client. There is no
// ownership test, since calls come from the server.
void NetworkManager::Impl::RunCall(NetId netId, uint8_t behaviour, uint8_t index,
                                   std::span<const uint8_t> args) {
    NetworkIdentity* id = Find(netId);
    if (!id) {
        Drop("a call for unknown object " + std::to_string(netId));
        return;
    }
    const auto& behaviours = id->Behaviours();
    if (behaviour >= behaviours.size() || index >= behaviours[behaviour]->Calls().size()) {
        Drop("a call the object does not have (object " + std::to_string(netId) + ")");
        return;
    }
    const auto& slot = behaviours[behaviour]->Calls()[index];
    Reader r(args);
    if (!slot.invoke(r)) Drop("call " + slot.name + " with malformed arguments");
}

void NetworkManager::Impl::ClientReceive(Channel channel, std::span<const uint8_t> bytes) {
    // Bodies are copied because they may have to wait for a scene, long after the datagram's bytes
    // are gone. Nothing is handled until the framing of the whole batch has been found good.
    std::vector<std::pair<MessageType, std::vector<uint8_t>>> messages;
    const bool framed = ForEachMessage(bytes, [&](MessageType type, std::span<const uint8_t> body) {
        messages.emplace_back(type, std::vector<uint8_t>(body.begin(), body.end()));
    });
    if (!framed) {
        Drop("a malformed batch from the host");
        return;
    }
    if (channel == Channel::Unreliable) {
        // Snapshots are read only when no reliable message is waiting, as one of those may be the
        // spawn or scene change they depend on. One that is skipped costs little, since the next
        // tick brings another.
        for (auto& [type, body] : messages) {
            if (type != MessageType::Snapshot) {
                Drop("a message other than a snapshot on the snapshot channel");
            } else if (accepted && !waitingForScene && pending.empty()) {
                ReadSnapshot(body);
            }
        }
        return;
    }
    for (auto& m : messages) pending.push_back(std::move(m));
    ProcessPending();
}

// Works through the queued messages in order and stops while a scene is loading. Step calls it
// even when nothing arrived, because the end of loading comes from the runtime and not from a
// message.
void NetworkManager::Impl::ProcessPending() {
    while (!pending.empty() && self.mode == NetworkMode::Client) {
        if (waitingForScene) {
            if (!sceneArrived) return;
            waitingForScene = false;
            sceneArrived = false;
            Writer w;
            w.U32(awaitedSerial);
            ToServer(MessageType::SceneReady, w.Data());
        }
        // Taken out of the queue before it is handled, because the handler may call StopClient,
        // which clears the queue.
        auto [type, body] = std::move(pending.front());
        pending.pop_front();
        ClientHandle(type, body);
    }
    // The same answer for an empty queue. This is the usual case, as the server sends little to a
    // peer that is not ready, and without it both sides would wait for each other.
    if (waitingForScene && sceneArrived && self.mode == NetworkMode::Client) {
        waitingForScene = false;
        sceneArrived = false;
        Writer w;
        w.U32(awaitedSerial);
        ToServer(MessageType::SceneReady, w.Data());
    }
}

// Handles one message from the host. Before the welcome just a welcome or a refusal counts;
// afterwards those two fall under the unexpected ones.
void NetworkManager::Impl::ClientHandle(MessageType type, std::span<const uint8_t> body) {
    if (!accepted) {
        if (type == MessageType::Welcome) {
            Reader r(body);
            r.U16();
            const int rate = r.U8();
            // A rate of 0 would stop the client's clock and make InterpolationLag divide by zero.
            if (!r.Finish() || rate == 0) {
                Drop("a malformed welcome");
                return;
            }
            hostTickRate = rate;
            accepted = true;
            engine::Log::Info("network: joined the host at " + connectTarget);
            self.onClientConnected.Raise();
        } else if (type == MessageType::Refuse) {
            Reader r(body);
            const std::string reason = Printable(r.String(kMaxReasonBytes));
            if (!r.Finish()) {
                Drop("a malformed refusal");
                return;
            }
            engine::Log::Error("network: the host refused this game: " + reason);
            pending.clear();
            self.onClientRefused.Raise(reason);
            // Ends the client from within ProcessPending; its loop sees the mode change and stops.
            self.StopClient();
        } else {
            Drop("a message from the host before its welcome");
        }
        return;
    }
    switch (type) {
        case MessageType::SceneChange: {
            Reader r(body);
            const std::string name = r.String(kMaxSceneNameBytes);
            const uint32_t serial = r.U32();
            if (!r.Finish()) {
                Drop("a malformed scene change");
                return;
            }
            if (!self.runtime.HasScene(name)) {
                Drop("a change to unknown scene \"" + Printable(name) + "\"");
                return;
            }
            // The samples belong to objects of the old scene. The waiting state is set before
            // LoadScene, as the scene-loaded callback compares against it.
            interp.clear();
            waitingForScene = true;
            sceneArrived = false;
            awaitedScene = name;
            awaitedSerial = serial;
            self.runtime.LoadScene(name);
            break;
        }
        case MessageType::Spawn:
            ClientSpawn(body);
            break;
        case MessageType::Despawn: {
            Reader r(body);
            const NetId netId = r.U32();
            if (!r.Finish()) {
                Drop("a malformed despawn");
                return;
            }
            NetworkIdentity* id = Find(netId);
            if (!id) return;  // already gone with its scene
            // Taken out before the object is destroyed, so Forget finds no entry and has nothing
            // left to do.
            ids.erase(netId);
            interp.erase(netId);
            id->spawned = false;
            id->GetScene().Destroy(id->Owner());
            break;
        }
        case MessageType::Call: {
            Reader r(body);
            const NetId netId = r.U32();
            const uint8_t behaviour = r.U8();
            const uint8_t index = r.U8();
            const auto args = r.Rest();
            if (!r.Ok()) {
                Drop("a malformed call");
                return;
            }
            RunCall(netId, behaviour, index, args);
            break;
        }
        case MessageType::Vars:
            ClientVars(body);
            break;
        case MessageType::Snapshot:
            ReadSnapshot(body);
            break;
        case MessageType::Command:
            Drop("a command sent to a client");
            break;
        default:
            Drop("an unexpected message from the host");
            break;
    }
}

// Makes an object, or updates one that already exists, from the body SpawnBody wrote. Scene
// objects must exist already through AddSceneIdentity; others are made from their template.
void NetworkManager::Impl::ClientSpawn(std::span<const uint8_t> body) {
    Reader r(body);
    const NetId netId = r.U32();
    const int32_t templateId = r.I32();
    const uint8_t flags = r.U8();
    const engine::Vec3 position = r.Vec3();
    const float rotation = r.F32();
    const bool mirrored = r.Bool();
    const bool hasAnim = r.Bool();
    const uint32_t anim = r.U32();
    const uint32_t spawnTick = r.U32();
    const std::size_t count = r.U8();
    std::vector<std::span<const uint8_t>> states;
    // These spans point into the message body, which outlives this call.
    for (std::size_t i = 0; i < count && r.Ok(); ++i) states.push_back(r.Block());
    if (!r.Finish() || netId == 0 || (flags & ~1u)) {
        Drop("a malformed spawn");
        return;
    }
    NetworkIdentity* id = Find(netId);
    bool made = false;
    if (!id) {
        if (templateId < 0) {
            Drop("state for unknown scene object " + std::to_string(netId));
            return;
        }
        if (std::size_t(templateId) >= templates.size()) {
            Drop("a spawn of unregistered template " + std::to_string(templateId));
            return;
        }
        // Low ids are kept for scene objects, and a spawned object under one could take the place
        // of a scene object still to come.
        if (netId < kFirstSpawnedNetId) {
            Drop("a spawn with a scene object's id " + std::to_string(netId));
            return;
        }
        engine::Scene* scene = self.runtime.ActiveScene();
        if (!scene) return;
        engine::GameObject& o = templates[std::size_t(templateId)].second(*scene, position);
        id = o.GetComponent<NetworkIdentity>();
        if (!id) id = &o.AddComponent<NetworkIdentity>();
        id->manager = &self;
        id->netId = netId;
        id->templateId = templateId;
        // The template may have asked for the list before its last component was attached, so it
        // is gathered again.
        id->behavioursFound = false;
        Know(*id);
        made = true;
    } else if (id->templateId != templateId) {
        Drop("a spawn of object " + std::to_string(netId) + " from another template");
        return;
    }
    const auto& behaviours = id->Behaviours();
    // Checked before the loop, which uses the component index for both lists.
    bool good = behaviours.size() == states.size();
    // Decode every value before applying any, so a bad state changes nothing.
    for (std::size_t b = 0; good && b < behaviours.size(); ++b) {
        Reader s(states[b]);
        for (SyncVarBase* v : behaviours[b]->Vars()) {
            if (!v->ReadPending(s)) break;
        }
        // Fails on missing and on left-over bytes alike, which is how a component with other
        // variables than the host's is noticed.
        good = s.Finish();
    }
    if (!good) {
        Drop("a spawn whose state does not match its template (object " + std::to_string(netId) +
             ")");
        // An object made just now is removed again, while one that existed before is kept with its
        // old values.
        if (made) id->GetScene().Destroy(id->Owner());
        return;
    }
    for (NetworkBehaviour* b : behaviours) {
        // The flag is false for an object made by this message and true for one that was there
        // before, as it is for changes in ClientVars.
        for (SyncVarBase* v : b->Vars()) v->ApplyPending(!made);
    }
    id->localPlayer = (flags & 1) != 0;
    id->ownedHere = id->localPlayer;
    id->spawned = true;
    // Entered only once the state was accepted, so a rejected spawn leaves nothing in ids.
    ids[netId] = id->HandleAs<NetworkIdentity>();
    if (id->templateId >= 0) {
        engine::GameObject& o = id->Owner();
        o.SetPosition(position);
        o.SetLocalRotation(rotation);
        o.SetLocalMirrored(mirrored);
        if (hasAnim && id->applyAnimationState) id->applyAnimationState(anim);
        if (id->syncPosition) {
            auto& samples = interp[netId];
            // Older samples would make the object glide from its former place to the one just
            // received.
            samples.clear();
            samples.push_back({double(spawnTick), position, rotation, mirrored, hasAnim, anim});
        }
    }
}

// Applies a set of variable changes written by SendVarChanges. All values are decoded before the
// first is applied, so a malformed message changes nothing.
void NetworkManager::Impl::ClientVars(std::span<const uint8_t> body) {
    Reader r(body);
    const NetId netId = r.U32();
    const uint8_t behaviour = r.U8();
    const uint64_t mask = r.U64();
    if (!r.Ok()) {
        Drop("a malformed variable change");
        return;
    }
    NetworkIdentity* id = Find(netId);
    if (!id) {
        Drop("a variable change for unknown object " + std::to_string(netId));
        return;
    }
    const auto& behaviours = id->Behaviours();
    if (behaviour >= behaviours.size()) {
        Drop("a variable change for a component the object does not have");
        return;
    }
    const auto& vars = behaviours[behaviour]->Vars();
    // Refuses bits beyond the last variable: with three variables, mask 8 shifted by 3 leaves 1.
    // The size test comes first because shifting a 64-bit value by 64 is undefined.
    if (vars.size() < 64 && (mask >> vars.size()) != 0) {
        Drop("a change of variables the component does not have");
        return;
    }
    for (std::size_t v = 0; v < vars.size(); ++v) {
        if ((mask & (uint64_t{1} << v)) && !vars[v]->ReadPending(r)) break;
    }
    if (!r.Finish()) {
        Drop("a malformed variable change for object " + std::to_string(netId));
        return;
    }
    // In declaration order, each handler after its own value is in.
    for (std::size_t v = 0; v < vars.size(); ++v) {
        if (mask & (uint64_t{1} << v)) vars[v]->ApplyPending(true);
    }
}

// --- the manager -------------------------------------------------------------------------------

namespace {
// A key type private to this file, so no other code can reach the same slot in the world by
// accident.
struct ManagerKey {};
}  // namespace

// Makes itself the current manager of the runtime's world and listens for loaded scenes. No
// connection is opened until one of the Start methods is called.
NetworkManager::NetworkManager(engine::Runtime& runtime, NetworkConfig config,
                               TransportFactory factory)
    : impl(std::make_unique<Impl>(*this)),
      runtime(runtime),
      config(std::move(config)),
      factory(std::move(factory)) {
    // The parameter hides the member and has been moved from, so both uses need this->.
    if (!this->factory) this->factory = [] { return MakeEnetTransport(); };
    runtime.GetWorld().Local<ManagerKey, NetworkManager*>() = this;
    // The callback stays registered with the runtime after this manager is gone, so it must not
    // hold a plain pointer to it.
    std::weak_ptr<Impl*> weak = impl->alive;
    runtime.OnSceneLoaded([weak](engine::Scene& scene) {
        auto alive = weak.lock();
        if (!alive) return;
        Impl& i = **alive;
        // The name is compared because the game may load scenes that have nothing to do with the
        // network change.
        if (i.self.IsServer() && !i.hostSceneLoaded && scene.Name() == i.netScene) {
            i.HostSceneLoaded();
        }
        if (i.self.mode == NetworkMode::Client && i.waitingForScene &&
            scene.Name() == i.awaitedScene) {
            // Only noted here; the answer to the server goes out from ProcessPending, in its
            // proper place among the waiting messages.
            i.sceneArrived = true;
        }
    });
}

NetworkManager::~NetworkManager() {
    // Identities can outlive the manager, and their OnRemoved would otherwise call into a
    // destroyed object.
    for (auto& handle : impl->known) {
        if (NetworkIdentity* id = handle.Get()) id->manager = nullptr;
    }
    impl->ids.clear();
    if (impl->transport) impl->transport->Close();
    auto& slot = runtime.GetWorld().Local<ManagerKey, NetworkManager*>();
    // A manager made later for the same world may have taken the slot, and that one must stay
    // current.
    if (slot == this) slot = nullptr;
}

NetworkManager* NetworkManager::Current() {
    return engine::World::Current().Local<ManagerKey, NetworkManager*>();
}

// A template's id is its place in the list, and that number goes over the wire, so host and
// clients must register the same templates in the same order. Registering a name again replaces
// the template and keeps its id.
int NetworkManager::RegisterTemplate(std::string name, engine::Template objectTemplate) {
    const int existing = TemplateIdOf(name);
    if (existing >= 0) {
        impl->templates[std::size_t(existing)].second = std::move(objectTemplate);
        return existing;
    }
    impl->templates.emplace_back(std::move(name), std::move(objectTemplate));
    return int(impl->templates.size()) - 1;
}

int NetworkManager::TemplateIdOf(std::string_view name) const {
    for (std::size_t i = 0; i < impl->templates.size(); ++i) {
        if (impl->templates[i].first == name) return int(i);
    }
    return -1;
}

// Stops whatever was running, then opens the port. The manager's state changes only after the
// transport has succeeded, so a failure leaves it offline.
bool NetworkManager::Impl::Listen(std::string* error) {
    self.Stop();
    std::unique_ptr<Transport> t = self.factory();
    std::string why;
    // The transport gets a few more slots than the game allows, so a surplus peer can connect and
    // be told that the game is full.
    if (!t || !t->Listen(self.config.port, self.config.maxConnections + kSparePeerSlots, why)) {
        if (why.empty()) why = "no transport";
        engine::Log::Error("network: cannot start the server: " + why);
        SetError(error, why);
        return false;
    }
    transport = std::move(t);
    self.mode = NetworkMode::Server;
    hostSceneLoaded = true;
    netScene.clear();
    if (error) error->clear();
    engine::Log::Info("network: server listening on port " + std::to_string(self.ListeningPort()));
    return true;
}

void NetworkManager::Impl::EnterOnlineScene() {
    if (!self.config.onlineScene.empty() && self.runtime.HasScene(self.config.onlineScene)) {
        self.ServerChangeScene(self.config.onlineScene);
    } else if (self.mode == NetworkMode::Host) {
        localReady = true;
        MakePlayer(kLocalPeer);
    }
}

// The mode becomes Host before the online scene is entered, since that is what decides whether the
// host gets a player of its own.
bool NetworkManager::StartHost(std::string* error) {
    if (!impl->Listen(error)) return false;
    mode = NetworkMode::Host;
    onStartHost.Raise();
    onStartClient.Raise();
    impl->EnterOnlineScene();
    return true;
}

bool NetworkManager::StartServer(std::string* error) {
    if (!impl->Listen(error)) return false;
    impl->EnterOnlineScene();
    return true;
}

bool NetworkManager::StartClient(std::string* error) {
    return StartClient(networkAddress, config.port, error);
}

// Success means only that the attempt has begun. The Hello goes out when Step sees the connection,
// and the client counts as connected after the host's welcome; until then connectTimeout runs in
// Step.
bool NetworkManager::StartClient(const std::string& address, uint16_t port, std::string* error) {
    Stop();
    std::unique_ptr<Transport> t = factory();
    std::string why;
    if (!t || !t->Connect(address, port, why)) {
        if (why.empty()) why = "no transport";
        engine::Log::Error("network: cannot start the client: " + why);
        SetError(error, why);
        return false;
    }
    impl->transport = std::move(t);
    impl->connectTarget = address + ":" + std::to_string(port);
    impl->connectElapsed = 0;
    mode = NetworkMode::Client;
    onStartClient.Raise();
    return true;
}

void NetworkManager::StopHost() {
    if (mode == NetworkMode::Host) StopServer();
}

namespace {
// A device already on the offline scene (a client that never got in) stays as it is, so what
// that scene shows about the failed start is not wiped by loading it again.
void LoadIfKnown(engine::Runtime& runtime, const std::string& scene) {
    if (!scene.empty() && runtime.HasScene(scene) && runtime.ActiveSceneName() != scene) {
        runtime.LoadScene(scene);
    }
}
}  // namespace

// Ends a host or a dedicated server; anything else returns at once, so repeated calls do no harm.
void NetworkManager::StopServer() {
    if (!IsServer()) return;
    const bool wasHost = mode == NetworkMode::Host;
    // Messages still in the batches go to the transport first, while there is one.
    impl->FlushAll();
    if (impl->transport) {
        const TransportStats s = impl->transport->Stats();
        // The transport's counters vanish with it, so they are added up here for Stats.
        impl->earlier.bytesSent += s.bytesSent;
        impl->earlier.bytesReceived += s.bytesReceived;
        impl->transport->Close();
        impl->transport.reset();
    }
    // Offline before the callbacks and the scene load, so handlers see a stopped manager and
    // objects removed with the scene send no despawn.
    mode = NetworkMode::Offline;
    impl->peers.clear();
    impl->players.clear();
    impl->sent.clear();
    impl->local.clear();
    impl->ids.clear();
    impl->netScene.clear();
    impl->localReady = false;
    impl->hostSceneLoaded = true;
    impl->changingScene = false;
    engine::Log::Info("network: server stopped");
    if (wasHost) onStopClient.Raise();
    onStopServer.Raise();
    LoadIfKnown(runtime, config.offlineScene);
}

// On a host this ends the whole host, as its client cannot run without the server.
void NetworkManager::StopClient() {
    if (mode == NetworkMode::Host) {
        StopHost();
        return;
    }
    if (mode != NetworkMode::Client) return;
    impl->FlushAll();
    if (impl->transport) {
        const TransportStats s = impl->transport->Stats();
        impl->earlier.bytesSent += s.bytesSent;
        impl->earlier.bytesReceived += s.bytesReceived;
        impl->transport->Close();
        impl->transport.reset();
    }
    mode = NetworkMode::Offline;
    impl->server = 0;
    impl->accepted = false;
    impl->toServer.clear();
    impl->pending.clear();
    impl->waitingForScene = false;
    impl->sceneArrived = false;
    impl->interp.clear();
    // The next snapshot then sets the clock afresh, so the ticks of a former host do not matter.
    impl->haveTick = false;
    impl->ids.clear();
    engine::Log::Info("network: client stopped");
    onStopClient.Raise();
    LoadIfKnown(runtime, config.offlineScene);
}

// Each call checks the mode itself, so at most one of them does any work.
void NetworkManager::Stop() {
    StopHost();
    StopServer();
    StopClient();
}

bool NetworkManager::IsClientConnected() const {
    if (mode == NetworkMode::Host) return true;
    return mode == NetworkMode::Client && impl->accepted;
}

// Counts the host's own client and the peers past their handshake; connections still shaking hands
// or already refused take no place.
int NetworkManager::ConnectionCount() const {
    int n = mode == NetworkMode::Host ? 1 : 0;
    for (const auto& [peer, p] : impl->peers) {
        if (p.handshaken && !p.dropped) ++n;
    }
    return n;
}

uint16_t NetworkManager::ListeningPort() const {
    return IsServer() && impl->transport ? impl->transport->BoundPort() : 0;
}

// Moves the server and its clients to another scene. Peers stop being ready at once, and each
// becomes ready again when it reports this change's serial.
void NetworkManager::ServerChangeScene(const std::string& sceneName) {
    if (!IsServer()) {
        engine::Log::Warning("network: only the server changes the networked scene");
        return;
    }
    if (!runtime.HasScene(sceneName)) {
        engine::Log::Error("network: no scene \"" + sceneName + "\" to change to");
        return;
    }
    impl->sceneSerial++;
    // Set before LoadScene, because the scene-loaded callback compares the new scene's name with
    // it.
    impl->netScene = sceneName;
    impl->hostSceneLoaded = false;
    impl->changingScene = true;
    impl->localReady = false;
    // Queued host messages name objects of the scene that is going away.
    impl->local.clear();
    Writer w;
    w.String(sceneName, kMaxSceneNameBytes);
    w.U32(impl->sceneSerial);
    for (auto& [peer, p] : impl->peers) {
        if (!p.handshaken || p.dropped) continue;
        p.ready = false;
        p.readyWaiting = false;
        impl->Append(p.batch, peer, MessageType::SceneChange, w.Data());
    }
    // Sent before the server starts loading, so clients load at the same time instead of after it.
    impl->FlushAll();
    runtime.LoadScene(sceneName);
}

// Makes the object on this device only. It has no network id and no peer knows of it until Spawn,
// which leaves time to set it up. Returns null if the template is unknown or no scene is active.
engine::GameObject* NetworkManager::Instantiate(std::string_view templateName,
                                                engine::Vec3 position) {
    const int t = TemplateIdOf(templateName);
    engine::Scene* scene = runtime.ActiveScene();
    if (t < 0 || !scene) {
        engine::Log::Error("network: no registered template \"" + std::string(templateName) +
                           "\" to create");
        return nullptr;
    }
    engine::GameObject& o = impl->templates[std::size_t(t)].second(*scene, position);
    NetworkIdentity* id = o.GetComponent<NetworkIdentity>();
    if (!id) id = &o.AddComponent<NetworkIdentity>();
    id->manager = this;
    id->templateId = t;
    id->behavioursFound = false;
    impl->Know(*id);
    return &o;
}

// Gives the object its id and owner and announces it to the ready peers; others get it from
// MakeReady.
bool NetworkManager::Spawn(engine::GameObject& object, PeerId owner) {
    if (!IsServer()) {
        engine::Log::Warning("network: only the server spawns networked objects");
        return false;
    }
    NetworkIdentity* id = object.GetComponent<NetworkIdentity>();
    if (!id || id->templateId < 0) {
        engine::Log::Error("network: \"" + object.Name() +
                           "\" was not made from a registered template and cannot be spawned");
        return false;
    }
    // A second call changes nothing, not even the owner.
    if (id->spawned) return true;
    id->manager = this;
    id->netId = impl->nextNetId++;
    id->ownerConnection = owner;
    id->localPlayer = owner == kLocalPeer && mode == NetworkMode::Host;
    id->ownedHere = id->localPlayer;
    id->spawned = true;
    // Components may have been added since Instantiate, and their indexes must be final before the
    // first message names one.
    id->behavioursFound = false;
    // The spawn message carries full values, so changes made during setup need not be sent again.
    for (NetworkBehaviour* b : id->Behaviours()) b->ClearDirty();
    impl->ids[id->netId] = id->HandleAs<NetworkIdentity>();
    // Makes the spawned state the starting point, so an object that stays still adds nothing to
    // the next snapshot.
    impl->sent[id->netId].last = Read(*id);
    for (auto& [peer, p] : impl->peers) {
        if (p.handshaken && !p.dropped && p.ready) {
            impl->Append(p.batch, peer, MessageType::Spawn, impl->SpawnBody(*id, peer));
        }
    }
    return true;
}

// The message to the peers comes from Forget, reached through NetworkIdentity::OnRemoved, so
// destroying the object directly has the same effect.
void NetworkManager::Despawn(engine::GameObject& object) {
    object.GetScene().Destroy(object);
}

// Registers an object that each peer builds for itself, so sceneId must be the same everywhere. An
// id of 0 or from the spawned range is logged, and the identity is returned without being
// registered.
NetworkIdentity& NetworkManager::AddSceneIdentity(engine::GameObject& object, NetId sceneId) {
    NetworkIdentity* id = object.GetComponent<NetworkIdentity>();
    if (!id) id = &object.AddComponent<NetworkIdentity>();
    if (sceneId == 0 || sceneId >= kFirstSpawnedNetId) {
        engine::Log::Error("network: scene id " + std::to_string(sceneId) + " of \"" +
                           object.Name() + "\" is out of range");
        return *id;
    }
    id->manager = this;
    impl->Know(*id);
    id->netId = sceneId;
    id->templateId = -1;
    id->syncPosition = false;
    id->spawned = true;
    id->behavioursFound = false;
    // Replaces an entry of the previous scene with the same id, whose object may not have been
    // removed yet; Forget allows for that.
    impl->ids[sceneId] = id->HandleAs<NetworkIdentity>();
    return *id;
}

NetworkIdentity* NetworkManager::Find(NetId id) const {
    return impl->Find(id);
}

// Takes a removed object out of the tables and, on the server, tells the clients. An object that
// was not spawned has id 0, finds no entry and ends here.
void NetworkManager::Forget(NetworkIdentity& identity) {
    auto it = impl->ids.find(identity.netId);
    if (it == impl->ids.end()) return;
    NetworkIdentity* held = it->second.Get();
    // The id may already belong to an object of the new scene, which must not lose its entry when
    // the old one goes.
    if (held && held != &identity) return;
    impl->ids.erase(it);
    impl->interp.erase(identity.netId);
    impl->sent.erase(identity.netId);
    // Scene objects send nothing, and neither does an object lost to a scene change.
    if (IsServer() && identity.spawned && identity.templateId >= 0 && !impl->changingScene) {
        Writer w;
        w.U32(identity.netId);
        impl->ToReadyPeers(MessageType::Despawn, w.Data());
    }
    identity.spawned = false;
}

// Sends a command towards the server. The component is named by its place in Behaviours(), which
// is why both sides must have the same components in the same order.
void NetworkManager::SendCommand(NetworkBehaviour& behaviour, int index,
                                 const std::vector<uint8_t>& args) {
    const auto& slot = behaviour.Commands()[std::size_t(index)];
    NetworkIdentity* id = behaviour.Identity();
    if (!id || !id->spawned) {
        engine::Log::Warning("network: dropped command " + slot.name +
                             ": the object is not spawned");
        return;
    }
    if (slot.auth == CommandAuth::OwnerOnly && !id->IsOwned()) {
        engine::Log::Warning("network: dropped owner-only command " + slot.name +
                             ": this device does not own the object");
        return;
    }
    const auto& behaviours = id->Behaviours();
    const auto at = std::find(behaviours.begin(), behaviours.end(), &behaviour);
    if (at == behaviours.end() || at - behaviours.begin() > 255) return;
    const uint8_t b = uint8_t(at - behaviours.begin());
    if (mode == NetworkMode::Host) {
        // Queued until the next Step rather than run here, so a host's command does not run inside
        // the code that sent it and goes through RunCommand like a peer's.
        impl->local.push_back({id->netId, b, uint8_t(index), false, args});
    } else if (mode == NetworkMode::Client && impl->accepted) {
        Writer w;
        w.U32(id->netId);
        w.U8(b);
        w.U8(uint8_t(index));
        w.Bytes(args);
        if (w.Ok()) impl->ToServer(MessageType::Command, w.Data());
    } else {
        engine::Log::Warning("network: dropped command " + slot.name + ": no client is running");
    }
}

// Sends a call from the server to the ready clients, and to the host's own client through the
// local queue.
void NetworkManager::SendCall(NetworkBehaviour& behaviour, int index,
                              const std::vector<uint8_t>& args) {
    const auto& slot = behaviour.Calls()[std::size_t(index)];
    NetworkIdentity* id = behaviour.Identity();
    if (!IsServer()) {
        engine::Log::Warning("network: dropped call " + slot.name + ": only the server calls");
        return;
    }
    if (!id || !id->spawned) {
        engine::Log::Warning("network: dropped call " + slot.name + ": the object is not spawned");
        return;
    }
    const auto& behaviours = id->Behaviours();
    const auto at = std::find(behaviours.begin(), behaviours.end(), &behaviour);
    if (at == behaviours.end() || at - behaviours.begin() > 255) return;
    const uint8_t b = uint8_t(at - behaviours.begin());
    Writer w;
    w.U32(id->netId);
    w.U8(b);
    w.U8(uint8_t(index));
    w.Bytes(args);
    if (!w.Ok()) return;
    // Variable changes made before the call reach the clients before it.
    impl->SendVarChanges();
    impl->ToReadyPeers(MessageType::Call, w.Data());
    if (mode == NetworkMode::Host)
        impl->local.push_back({id->netId, b, uint8_t(index), true, args});
}

void NetworkManager::HandleDatagram(PeerId peer, Channel channel, std::span<const uint8_t> bytes) {
    if (IsServer()) {
        impl->ServerReceive(peer, channel, bytes);
    } else if (mode == NetworkMode::Client && peer == impl->server) {
        impl->ClientReceive(channel, bytes);
    }
}

// Advances the network by dt seconds. Incoming events come first, so this step's work and the
// messages it sends already reflect them; what was queued leaves at the end.
void NetworkManager::Step(double dt) {
    if (mode == NetworkMode::Offline || !impl->transport) return;
    // What the messages do (objects made, handlers run) happens in this device's own world.
    engine::World::Scope scope(runtime.GetWorld());
    // Gathered before they are handled, because a handler may stop the manager and with it destroy
    // the transport.
    std::vector<TransportEvent> events;
    impl->transport->Step(dt, events);
    for (TransportEvent& e : events) {
        // An earlier event may have ended the session, and the rest then belong to a closed
        // transport.
        if (mode == NetworkMode::Offline) break;
        switch (e.kind) {
            case TransportEvent::Kind::Connected:
                if (IsServer()) {
                    impl->peers[e.peer] = PeerState{};
                } else if (impl->server == 0) {
                    // The first connection is taken as the host, and the Hello must be the first
                    // message on it.
                    impl->server = e.peer;
                    Hello hello;
                    hello.gameVersion = config.gameVersion;
                    impl->ToServer(MessageType::Hello, EncodeHello(hello));
                }
                break;
            case TransportEvent::Kind::Disconnected:
                if (IsServer()) {
                    auto it = impl->peers.find(e.peer);
                    if (it != impl->peers.end()) {
                        const bool joined = it->second.handshaken && !it->second.dropped;
                        // Erased before the player is destroyed, so the despawn goes to the
                        // remaining peers and not to the one that left.
                        impl->peers.erase(it);
                        auto player = impl->players.find(e.peer);
                        if (player != impl->players.end()) {
                            if (NetworkIdentity* id = impl->Find(player->second)) {
                                id->GetScene().Destroy(id->Owner());
                            }
                            impl->players.erase(player);
                        }
                        // A peer that was refused or cut before joining raised no onServerConnect,
                        // so it raises no disconnect either.
                        if (joined) {
                            engine::Log::Info("network: peer " + std::to_string(e.peer) + " left");
                            onServerDisconnect.Raise(e.peer);
                        }
                    }
                } else if (e.peer == impl->server || impl->server == 0) {
                    engine::Log::Warning(impl->accepted ? "network: lost the connection to the host"
                                                        : "network: could not reach the host at " +
                                                              impl->connectTarget);
                    StopClient();
                }
                break;
            case TransportEvent::Kind::Received:
                HandleDatagram(e.peer, e.channel, e.data);
                break;
        }
    }
    if (mode == NetworkMode::Offline) return;

    if (IsServer()) {
        std::vector<PeerId> late;
        for (auto& [peer, p] : impl->peers) {
            if (p.handshaken || p.dropped) continue;
            p.age += dt;
            if (p.age > config.handshakeTimeout) late.push_back(peer);
        }
        for (PeerId peer : late) impl->Cut(peer, "no handshake within the time allowed");
        // The host's own client: commands and calls queued since the last step.
        std::vector<LocalMessage> local;
        // Handlers may queue new messages while these run. Swapping keeps the loop's vector
        // unchanged and leaves the new ones for the next step.
        local.swap(impl->local);
        for (const LocalMessage& m : local) {
            if (m.isCall) {
                impl->RunCall(m.id, m.behaviour, m.index, m.args);
            } else {
                impl->RunCommand(kLocalPeer, m.id, m.behaviour, m.index, m.args);
            }
        }
        // After the commands, so what they changed leaves in this same step.
        impl->SendVarChanges();
        impl->tickClock += dt;
        const double period = 1.0 / std::clamp(config.tickRate, 1, 120);
        if (impl->tickClock >= period) {
            // Keeps the part of a tick left over, so the rate holds on average. After a long step
            // just one tick is taken: with a period of 0.05 and a clock of 0.12, one tick goes out
            // and 0.02 remains.
            impl->tickClock = std::fmod(impl->tickClock, period);
            impl->tick++;
            impl->SendSnapshots();
        }
    } else if (mode == NetworkMode::Client) {
        if (!impl->accepted) {
            impl->connectElapsed += dt;
            if (impl->connectElapsed >= config.connectTimeout) {
                engine::Log::Warning("network: no answer from the host at " + impl->connectTarget +
                                     " in time");
                StopClient();
                return;
            }
        }
        impl->ProcessPending();
        impl->Interpolate(dt);
    }
    impl->FlushAll();
    // A handler during this step may have stopped the network, which leaves no transport.
    if (impl->transport) impl->transport->Flush();
}

// Adds the running transport to the totals of earlier ones, so the byte counts do not fall back to
// 0 on a restart.
NetworkStats NetworkManager::Stats() const {
    NetworkStats s;
    s.bytesSent = impl->earlier.bytesSent;
    s.bytesReceived = impl->earlier.bytesReceived;
    if (impl->transport) {
        const TransportStats t = impl->transport->Stats();
        s.bytesSent += t.bytesSent;
        s.bytesReceived += t.bytesReceived;
    }
    s.messagesDropped = impl->dropped;
    s.peersRefused = impl->refused;
    return s;
}

uint32_t NetworkManager::HostTick() const {
    return IsServer() ? impl->tick : 0;
}

// The host tick whose state this client is showing, with a fraction; 0 until a first snapshot has
// come.
double NetworkManager::PictureTick() const {
    if (mode != NetworkMode::Client || !impl->haveTick) return 0;
    return impl->clientTick - config.interpolationTicks;
}

// On a client this is the rate the host announced, not the one configured here.
int NetworkManager::TickRate() const {
    return mode == NetworkMode::Client ? impl->hostTickRate : config.tickRate;
}

// Seconds between the newest tick received and the one shown. With newest tick 100, the clock at
// 100.5, 2 interpolation ticks and 20 ticks a second, it is 1.5 / 20 = 0.075. It does not go below
// 0 when the clock runs ahead of the last snapshot.
double NetworkManager::InterpolationLag() const {
    if (mode != NetworkMode::Client || !impl->haveTick) return 0;
    const double renderTick = impl->clientTick - config.interpolationTicks;
    return std::max(0.0, (impl->newestTick - renderTick) / impl->hostTickRate);
}

}  // namespace net
