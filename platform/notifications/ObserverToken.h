#pragma once

// Keeps one observer registered: the registration ends when the token is
// destroyed or reset, so an object that owns its tokens can never be called
// after it is gone. Move-only.

#include <functional>

namespace platform {

class ObserverToken
{
public:
    ObserverToken() = default;
    explicit ObserverToken(std::function<void()> release) : m_release(std::move(release)) {}
    ~ObserverToken() { reset(); }

    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    ObserverToken(ObserverToken&& other) noexcept : m_release(std::move(other.m_release))
    {
        other.m_release = nullptr;
    }
    ObserverToken& operator=(ObserverToken&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_release = std::move(other.m_release);
            other.m_release = nullptr;
        }
        return *this;
    }

    // Ends the registration now; safe to call more than once.
    void reset()
    {
        if (m_release) {
            auto release = std::move(m_release);
            m_release = nullptr;
            release();
        }
    }

    bool isActive() const { return static_cast<bool>(m_release); }

private:
    std::function<void()> m_release;
};

} // namespace platform
