// Sets a flag for the length of a scope and puts its old value back, also
// when a conversion error ends the scope early.
#pragma once

class FlagScope final {
  public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_before; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& m_flag;
    bool m_before;
};
