#pragma once
// A "busy" state taken for the life of a scope: a long command lets window events
// run, and a key or a menu item must not start another one inside it. The scope
// ends the state however it is left, an exception included.
//
//     BusyScope busy(m_busy);
//     if (!busy)
//         return; // another command runs
namespace akc::gui {

class BusyFlag {
public:
    bool isBusy() const { return m_busy; }

private:
    friend class BusyScope;
    bool m_busy = false;
};

class BusyScope {
public:
    explicit BusyScope(BusyFlag& flag) : m_flag(flag), m_owner(!flag.m_busy) { m_flag.m_busy = true; }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // False when the flag was already taken: the caller must not run.
    explicit operator bool() const { return m_owner; }
    // Ends the state before the scope does (what follows may start other commands).
    void release() {
        if (m_owner)
            m_flag.m_busy = false;
        m_owner = false;
    }

private:
    BusyFlag& m_flag;
    bool m_owner;
};

} // namespace akc::gui
