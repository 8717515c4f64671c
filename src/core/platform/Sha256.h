// The SHA-256 of bytes, as lower-case hex, for the copies kept of issued
// documents and the files of a backup: a later reader can tell that a copy is
// what was written.
#pragma once

#include <string>
#include <string_view>

struct evp_md_ctx_st;

std::string Sha256Hex(std::string_view bytes);

// The same over bytes given in parts (a large file read a piece at a time).
class TSha256 final {
  public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Add(std::string_view bytes);
    // The hex digest of everything added; the object is done with.
    std::string Hex();

  private:
    evp_md_ctx_st* m_context;
};
