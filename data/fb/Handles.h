#pragma once

// Owners of the client library's interfaces. Every interface the gateway receives is held by
// one of these from the moment it arrives, so an exception anywhere frees it without a
// try/catch ladder:
// - Ref releases a reference-counted interface (metadata, builders of metadata);
// - Disposable disposes of a status or a parameter-block builder;
// - Handle ends an interface that has its own way of ending (a statement is freed, a result set
//   closed, a transaction rolled back, an attachment or a service detached). The ending call
//   releases the interface when it succeeds; when it fails, the reference is released all the
//   same. Ending in a destructor never throws.

#include <firebird/Interface.h>

#include <utility>

namespace fb::detail {

template <typename T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    Ref(Ref&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) reset(std::exchange(other.m_p, nullptr));
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void reset(T* p = nullptr) {
        if (m_p) m_p->release();
        m_p = p;
    }

private:
    T* m_p = nullptr;
};

template <typename T> class Disposable {
public:
    Disposable() = default;
    explicit Disposable(T* p) : m_p(p) {}
    Disposable(Disposable&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    Disposable& operator=(Disposable&& other) noexcept {
        if (this != &other) {
            reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    ~Disposable() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void reset() {
        if (m_p) m_p->dispose();
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};

// How each kind of interface ends when its owner lets go of it.
template <typename T> struct Ending;

template <> struct Ending<Firebird::IStatement> {
    static void end(Firebird::IStatement* p, Firebird::CheckStatusWrapper* st) { p->free(st); }
};
template <> struct Ending<Firebird::IResultSet> {
    static void end(Firebird::IResultSet* p, Firebird::CheckStatusWrapper* st) { p->close(st); }
};
template <> struct Ending<Firebird::ITransaction> {
    static void end(Firebird::ITransaction* p, Firebird::CheckStatusWrapper* st) {
        p->rollback(st);
    }
};
template <> struct Ending<Firebird::IAttachment> {
    static void end(Firebird::IAttachment* p, Firebird::CheckStatusWrapper* st) { p->detach(st); }
};
template <> struct Ending<Firebird::IService> {
    static void end(Firebird::IService* p, Firebird::CheckStatusWrapper* st) { p->detach(st); }
};
template <> struct Ending<Firebird::IBlob> {
    static void end(Firebird::IBlob* p, Firebird::CheckStatusWrapper* st) { p->cancel(st); }
};

template <typename T> class Handle {
public:
    Handle() = default;
    Handle(Firebird::IMaster* master, T* p) : m_master(master), m_p(p) {}
    Handle(Handle&& other) noexcept
        : m_master(other.m_master), m_p(std::exchange(other.m_p, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            m_master = other.m_master;
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Ends the interface by a call that releases it when it succeeds (commit, free, close,
    // detach). When the call throws, this owner still holds the interface.
    template <typename Call> void end(Call&& call) {
        if (!m_p) return;
        std::forward<Call>(call)(m_p);
        m_p = nullptr;
    }

    // Ends the interface its usual way without throwing; true when that succeeded.
    bool reset() noexcept {
        if (!m_p) return true;
        Firebird::IStatus* status = m_master->getStatus();
        bool ended = false;
        {
            Firebird::CheckStatusWrapper st(status);
            Ending<T>::end(m_p, &st);
            ended = !(st.getState() & Firebird::IStatus::STATE_ERRORS);
        }
        status->dispose();
        if (!ended) m_p->release();
        m_p = nullptr;
        return ended;
    }

private:
    Firebird::IMaster* m_master = nullptr;
    T* m_p = nullptr;
};

} // namespace fb::detail
