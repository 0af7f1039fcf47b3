// Test helper: sets TZ for the life of the object and restores it after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace vj::test {

// Time zones written as POSIX rules, so that no zone database is needed.
constexpr const char* kFuseauParis = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kFuseauNewYork = "EST5EDT,M3.2.0,M11.1.0";

class CFuseauTemporaire {
 public:
  explicit CFuseauTemporaire(const char* tz) {
    if (const char* ancien = std::getenv("TZ")) {
      m_bAvait = true;
      m_sAncien = ancien;
    }
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~CFuseauTemporaire() {
    if (m_bAvait) {
      ::setenv("TZ", m_sAncien.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  CFuseauTemporaire(const CFuseauTemporaire&) = delete;
  CFuseauTemporaire& operator=(const CFuseauTemporaire&) = delete;

 private:
  bool m_bAvait = false;
  std::string m_sAncien;
};

}  // namespace vj::test
