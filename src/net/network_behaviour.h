#pragma once
// A networked component: it asks where it runs (server, client, local player), and declares its
// commands (client to host), calls (host to every client, the host's own included) and
// synchronised variables (host to clients) as members. Members are registered as they are
// constructed, so a component's variables are coded and applied in declaration order, and their
// change handlers run in that order. Every argument and value is decoded whole and checked before
// any handler sees it; a message that does not decode is dropped and logged.
//
//   class Lobby : public net::NetworkBehaviour {
//       net::SyncVar<int32_t> playersConnected{*this, "playersConnected"};
//       net::Command<std::string> changeWeather{*this, "ChangeWeather",
//       net::CommandAuth::AnyClient,
//           [this](net::PeerId, std::string weather) { ... }};
//       net::Call<> nextMap{*this, "RpcNextMap", [this] { ... }};
//   };
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "net/codec.h"
#include "net/network_identity.h"

namespace net {

enum class CommandAuth {
    AnyClient,  // any connected device may send it, for any object
    OwnerOnly,  // only the owner of the object (or its local player): checked by sender and host
};

class SyncVarBase;

class NetworkBehaviour : public engine::Component {
  public:
    NetworkBehaviour() = default;
    NetworkBehaviour(const NetworkBehaviour&) = delete;
    NetworkBehaviour& operator=(const NetworkBehaviour&) = delete;

    // The identity of this object or its nearest networked parent, or null.
    NetworkIdentity* Identity() const;
    NetworkManager* Manager() const;
    NetId Id() const;
    bool IsServer() const;
    bool IsClient() const;
    bool IsLocalPlayer() const;
    bool IsOwned() const;

    // Used by the members and the manager.
    struct CommandSlot {
        std::string name;
        CommandAuth auth;
        // Decodes the arguments and runs the handler; false when they did not decode.
        std::function<bool(Reader&, PeerId)> invoke;
    };
    struct CallSlot {
        std::string name;
        std::function<bool(Reader&)> invoke;
    };
    // At most this many synchronised variables per component.
    static constexpr std::size_t kMaxVars = 64;
    int AddCommand(CommandSlot slot);
    int AddCall(CallSlot slot);
    void AddVar(SyncVarBase& var);
    void SendCommand(int index, const Writer& args);
    void SendCall(int index, const Writer& args);
    void MarkDirty(std::size_t varIndex) { dirty |= uint64_t{1} << varIndex; }
    const std::vector<CommandSlot>& Commands() const { return commands; }
    const std::vector<CallSlot>& Calls() const { return calls; }
    const std::vector<SyncVarBase*>& Vars() const { return vars; }
    uint64_t DirtyMask() const { return dirty; }
    void ClearDirty() { dirty = 0; }

  private:
    std::vector<CommandSlot> commands;
    std::vector<CallSlot> calls;
    std::vector<SyncVarBase*> vars;
    uint64_t dirty = 0;
};

class SyncVarBase {
  public:
    SyncVarBase(NetworkBehaviour& owner, std::string name) : owner(owner), name(std::move(name)) {
        owner.AddVar(*this);
    }
    virtual ~SyncVarBase() = default;
    SyncVarBase(const SyncVarBase&) = delete;
    SyncVarBase& operator=(const SyncVarBase&) = delete;
    const std::string& Name() const { return name; }
    virtual void Write(Writer& w) const = 0;
    // Reads a value without applying it; false when it does not decode.
    virtual bool ReadPending(Reader& r) = 0;
    // Applies the value ReadPending took; runs the change handler when asked and it changed.
    virtual void ApplyPending(bool runHandler) = 0;

  protected:
    // Whether an assignment here goes to the peers (on the server) or stays local.
    bool OnServer() const { return owner.IsServer(); }
    void MarkDirty() { owner.MarkDirty(index); }
    NetworkBehaviour& owner;
    std::string name;

  private:
    friend class NetworkBehaviour;
    std::size_t index = 0;
};

// A value the host keeps in step on every client. Assigned on the host, it is sent at the next
// network tick and its change handler runs there at once; on a client the handler runs when the
// new value arrives. Assigned on a client it changes only that client's copy. The value an object
// has when it is spawned travels with the spawn (no handler runs for it).
template <class T>
class SyncVar final : public SyncVarBase {
  public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;
    SyncVar(NetworkBehaviour& owner, std::string name, T initial = T{}, Handler onChange = {})
        : SyncVarBase(owner, std::move(name)),
          value(std::move(initial)),
          handler(std::move(onChange)) {}

    const T& Get() const { return value; }
    operator const T&() const { return value; }
    SyncVar& operator=(const T& v) {
        Set(v);
        return *this;
    }
    void Set(const T& v) {
        if (v == value) return;
        T old = std::move(value);
        value = v;
        if (OnServer()) MarkDirty();
        if (handler) handler(old, value);
    }
    void SetHandler(Handler h) { handler = std::move(h); }

    void Write(Writer& w) const override { Codec<T>::Write(w, value); }
    bool ReadPending(Reader& r) override {
        pending = Codec<T>::Read(r);
        return r.Ok();
    }
    void ApplyPending(bool runHandler) override {
        if (pending == value) return;
        T old = std::move(value);
        value = std::move(pending);
        if (runHandler && handler) handler(old, value);
    }

  private:
    T value;
    T pending{};
    Handler handler;
};

// A command: sent by a device's client, run on the host with the sender's connection.
template <class... Args>
class Command {
  public:
    using Handler = std::function<void(PeerId sender, Args...)>;
    Command(NetworkBehaviour& owner, std::string name, CommandAuth auth, Handler handler)
        : owner(owner) {
        index = owner.AddCommand(
            {std::move(name), auth, [h = std::move(handler)](Reader& r, PeerId sender) {
                 // Braced initialisation reads the arguments left to right.
                 std::tuple<std::decay_t<Args>...> args{Codec<std::decay_t<Args>>::Read(r)...};
                 if (!r.Finish()) return false;
                 std::apply([&](auto&... a) { h(sender, a...); }, args);
                 return true;
             }});
    }
    void Send(const std::decay_t<Args>&... args) const {
        Writer w;
        (Codec<std::decay_t<Args>>::Write(w, args), ...);
        owner.SendCommand(index, w);
    }
    void operator()(const std::decay_t<Args>&... args) const { Send(args...); }

  private:
    NetworkBehaviour& owner;
    int index = 0;
};

// A call: sent by the host, run on every client (the host's own client included).
template <class... Args>
class Call {
  public:
    using Handler = std::function<void(Args...)>;
    Call(NetworkBehaviour& owner, std::string name, Handler handler) : owner(owner) {
        index = owner.AddCall({std::move(name), [h = std::move(handler)](Reader& r) {
                                   std::tuple<std::decay_t<Args>...> args{
                                       Codec<std::decay_t<Args>>::Read(r)...};
                                   if (!r.Finish()) return false;
                                   std::apply([&](auto&... a) { h(a...); }, args);
                                   return true;
                               }});
    }
    void Send(const std::decay_t<Args>&... args) const {
        Writer w;
        (Codec<std::decay_t<Args>>::Write(w, args), ...);
        owner.SendCall(index, w);
    }
    void operator()(const std::decay_t<Args>&... args) const { Send(args...); }

  private:
    NetworkBehaviour& owner;
    int index = 0;
};

}  // namespace net
