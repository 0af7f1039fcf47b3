// CNAQBConnectionDescription: the description of a connection to a data
// source (a local directory of data files, a database server, a native
// driver's database): its name, provider, source or database, user and
// the rest that the connection functions set. Reference counted; the
// machine holds it through INAConnectionDescription.
#pragma once

#include <string>

#include "include/INAConnectionDescription.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class CContext;
class CHashTableBounce;

class CNAQBConnectionDescription : public CVJUnknown, public INAConnectionDescription {
 public:
  // Providers this engine names: 1 local data files, 12 a database server,
  // 13 a native driver.
  static constexpr int kPROVIDER_LOCAL = 1;
  static constexpr int kPROVIDER_SERVEUR = 12;
  static constexpr int kPROVIDER_NATIF = 13;

  CNAQBConnectionDescription(const wchar_t* pszNom, int eProvider);
  ~CNAQBConnectionDescription() override = default;
  CNAQBConnectionDescription(const CNAQBConnectionDescription&) = delete;
  CNAQBConnectionDescription& operator=(const CNAQBConnectionDescription&) = delete;

  void AddRef() override { dwAddRef(); }
  void Release() override { dwRelease(); }

  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  int eGetProvider() const { return m_eProvider; }
  const wchar_t* pszGetConnectionDataBase() const { return m_sBase.c_str(); }
  const wchar_t* pszGetConnectionUserName() const { return m_sUtilisateur.c_str(); }
  const wchar_t* pszGetConnectionProvider() const { return m_sProvider.c_str(); }
  const wchar_t* pszGetConnectionExtendedInfo() const { return m_sInfos.c_str(); }
  void SetConnectionDataBase(const wchar_t* psz) { m_sBase = psz != nullptr ? psz : L""; }
  void SetConnectionUserName(const wchar_t* psz) { m_sUtilisateur = psz != nullptr ? psz : L""; }
  void SetConnectionProvider(const wchar_t* psz) { m_sProvider = psz != nullptr ? psz : L""; }
  void SetConnectionExtendedInfo(const wchar_t* psz) { m_sInfos = psz != nullptr ? psz : L""; }

  // Every setting equal (names of providers and users exactly).
  bool bEquals(const CNAQBConnectionDescription& cl) const;
  // A new description (one reference) with the same settings.
  CNAQBConnectionDescription* xpclGetClone() const;
  // The copy for another context (one reference), once per copy map.
  CNAQBConnectionDescription* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;

 private:
  std::wstring m_sNom;
  int m_eProvider;
  std::wstring m_sBase;
  std::wstring m_sUtilisateur;
  std::wstring m_sProvider;
  std::wstring m_sInfos;
};

}  // namespace vj
