// CDataAccessParameters: the parameters with which a table is opened in an
// engine context (password, open mode, lock method...). So far only the
// password, which the transaction helper hands to the transaction component,
// and the location kind of the table's files (1: inside a library file); the
// rest comes with the data access of the engine.
#pragma once

#include <string>

namespace vj {

class CDataAccessParameters {
 public:
  // The table's password; null when none is set.
  const wchar_t* pszGetPassword() const { return m_bPassword ? m_sPassword.c_str() : nullptr; }
  // Sets the password (null: none).
  void SetPassword(const wchar_t* pszPassword) {
    m_bPassword = pszPassword != nullptr;
    m_sPassword = pszPassword != nullptr ? pszPassword : L"";
  }

  // Where the table's files lie: 0 on disk, 1 inside a library file.
  int eGetLocation() const { return m_eLocation; }
  void SetLocation(int e) { m_eLocation = e; }

 private:
  int m_eLocation = 0;
  std::wstring m_sPassword;
  bool m_bPassword = false;
};

}  // namespace vj
