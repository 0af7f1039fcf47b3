// IInfoRepCS, CInfoRepCS: the server part of one entry of a location list
// (the server's name, address and database, and whether the entry is on a
// server at all). A reader of the list fills it; a local entry read after a
// server one clears the on-server flag only.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class IInfoRepCS {
 public:
  virtual u32 dwGetVersion() const = 0;  // 1: this interface
  virtual u32 dwGetVersionQB() const = 0;
  virtual bool bIsOnServeur() const = 0;
  virtual const wchar_t* pszGetServerName() const = 0;
  virtual const wchar_t* pszGetServerIP() const = 0;
  virtual const wchar_t* pszGetDataBaseName() const = 0;
  virtual void SetOnServer(signed char b) = 0;
  virtual void SetVersionQB(u32 n) = 0;
  virtual void SetServerName(const wchar_t* psz) = 0;
  virtual void SetServerIP(const wchar_t* psz) = 0;
  virtual void SetDataBase(const wchar_t* psz) = 0;

 protected:
  ~IInfoRepCS() = default;
};

class CInfoRepCS final : public IInfoRepCS {
 public:
  u32 dwGetVersion() const override { return 1; }
  u32 dwGetVersionQB() const override { return m_dwVersionQB; }
  bool bIsOnServeur() const override { return m_bSurServeur; }
  // Null while never set.
  const wchar_t* pszGetServerName() const override { return m_bNom ? m_sNom.c_str() : nullptr; }
  const wchar_t* pszGetServerIP() const override { return m_bAdresse ? m_sAdresse.c_str() : nullptr; }
  const wchar_t* pszGetDataBaseName() const override { return m_bBase ? m_sBase.c_str() : nullptr; }
  void SetOnServer(signed char b) override { m_bSurServeur = b != 0; }
  void SetVersionQB(u32 n) override { m_dwVersionQB = n; }
  void SetServerName(const wchar_t* psz) override { __Copie(m_sNom, m_bNom, psz); }
  void SetServerIP(const wchar_t* psz) override { __Copie(m_sAdresse, m_bAdresse, psz); }
  void SetDataBase(const wchar_t* psz) override { __Copie(m_sBase, m_bBase, psz); }

 private:
  static void __Copie(std::wstring& s, bool& b, const wchar_t* psz) {
    if (psz == s.c_str() && b) return;
    b = psz != nullptr;
    s = psz != nullptr ? psz : L"";
  }

  u32 m_dwVersionQB = 0;
  bool m_bSurServeur = false;
  bool m_bNom = false, m_bAdresse = false, m_bBase = false;
  std::wstring m_sNom, m_sAdresse, m_sBase;
};

}  // namespace vj
