// CNAQBConnectionDescription: the description of a connection to a data
// source (a local directory of data files, a database server, a native
// driver's database): its name, provider number and name, the database,
// user, password, caption, default database, extended information, cursor
// options and access mode (0 read and write, -1 not given, 2 read only).
// Reference counted (a new one counts 0); the machine holds it through
// INAConnectionDescription, a table description holds one reference on its
// own copy.
#pragma once

#include <atomic>
#include <string>

#include "include/INAConnectionDescription.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CContext;
class CXError;
class CHashTableBounce;

class CNAQBConnectionDescription : public CVJUnknown, public INAConnectionDescription {
 public:
  // Providers this engine names: 1 local data files, 12 a database server,
  // 13 a native driver (the XML file driver), 6 the xBase file driver.
  static constexpr int kPROVIDER_LOCAL = 1;
  static constexpr int kPROVIDER_SERVEUR = 12;
  static constexpr int kPROVIDER_NATIF = 13;
  static constexpr int kPROVIDER_XML = 13;
  static constexpr int kPROVIDER_XBASE = 6;

  CNAQBConnectionDescription() = default;
  CNAQBConnectionDescription(const wchar_t* pszNom, int eProvider);
  ~CNAQBConnectionDescription() override = default;
  CNAQBConnectionDescription(const CNAQBConnectionDescription&) = delete;
  CNAQBConnectionDescription& operator=(const CNAQBConnectionDescription&) = delete;

  void AddRef() override { dwAddRef(); }
  void Release() override { dwRelease(); }

  int eGetProvider() const override { return m_eProvider; }
  void SetProvider(int e) { m_eProvider = e; }
  const wchar_t* pszGetName() const override { return m_sNom.c_str(); }
  // The name (null: none, the description then names no connection); the
  // identification text follows.
  void xSetName(const wchar_t* psz) {
    m_sNom = psz != nullptr ? psz : L"";
    m_sIdentification = std::to_wstring(m_nIdContexte) + m_sNom;
  }
  const wchar_t* pszGetConnectionUserName() const override { return m_sUtilisateur.c_str(); }
  const wchar_t* pszGetConnectionDataBase() const override { return m_sBase.c_str(); }
  const wchar_t* pszGetConnectionDescription() const { return m_sDescription.c_str(); }
  const wchar_t* pszGetConnectionProvider() const { return m_sProvider.c_str(); }
  const wchar_t* pszGetConnectionPassword() const { return m_sMotDePasse.c_str(); }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return m_sBaseDefaut.c_str(); }
  const wchar_t* pszGetConnectionExtendedInfo() const { return m_sInfoEtendue.c_str(); }
  long lGetCursorOptions() const { return m_lOptionsCurseur; }
  int nGetConnectionAccess() const { return m_nAcces; }
  u32 nGetState() const { return m_nEtat; }
  void SetState(u32 n) { m_nEtat = n; }

  void SetConnectionAccess(int n) { m_nAcces = n; }
  void xSetConnectionDescription(const wchar_t* psz) { m_sDescription = psz != nullptr ? psz : L""; }
  void xSetConnectionDataBase(const wchar_t* psz) { m_sBase = psz != nullptr ? psz : L""; }
  void xSetConnectionProvider(const wchar_t* psz) { m_sProvider = psz != nullptr ? psz : L""; }
  void xSetConnectionPassword(const wchar_t* psz) { m_sMotDePasse = psz != nullptr ? psz : L""; }
  void xSetConnectionUserName(const wchar_t* psz) { m_sUtilisateur = psz != nullptr ? psz : L""; }
  void xSetConnectionDefaultDataBase(const wchar_t* psz) { m_sBaseDefaut = psz != nullptr ? psz : L""; }
  void xSetConnectionExtendedInfo(const wchar_t* psz) { m_sInfoEtendue = psz != nullptr ? psz : L""; }
  void SetCursorOptions(long l) { m_lOptionsCurseur = l; }
  // The provider name, and the provider number that follows from it.
  void xSetConnectionProviderName(const wchar_t* psz) {
    xSetConnectionProvider(psz);
    m_eProvider = eGetMatchingProvider(m_sProvider.c_str());
  }
  // The number of a provider name: the system's own names, "VornixQB7" the
  // database server (12); any other name a generic native access (2).
  static int eGetMatchingProvider(const wchar_t* psz);
  void SetConnectionTimeout(u32 n) { m_nTimeoutConnexion = n; }
  void SetCommandTimeout(u32 n) { m_nTimeoutCommande = n; }
  u32 nGetConnectionTimeout() const { return m_nTimeoutConnexion; }
  u32 nGetCommandTimeout() const { return m_nTimeoutCommande; }
  // The identity of a connection named for one context: the name, the
  // context's id and the identification text "<id><name>".
  void xSetConnectionName(unsigned int nIdContexte, const wchar_t* psz) {
    m_nIdContexte = nIdContexte;
    xSetName(psz);
    m_sIdentification = std::to_wstring(nIdContexte) + m_sNom;
  }
  unsigned int nGetContextID() const { return m_nIdContexte; }
  const wchar_t* pszGetIdentification() const { return m_sIdentification.c_str(); }
  // The context the description is used in; the identification follows.
  void xSetContextID(unsigned int nIdContexte) { xSetConnectionName(nIdContexte, m_sNom.c_str()); }

  // A new description (count 0) from a connection's parameters: user,
  // password, source (server address or directory), database, provider
  // name (its number follows), access (-1 stands for 2), extended
  // information, cursor options. Null texts count as empty.
  static CNAQBConnectionDescription* xgpclNewNAConnectionDesc(const wchar_t* pszUtilisateur,
                                                              const wchar_t* pszMotDePasse,
                                                              const wchar_t* pszSource, const wchar_t* pszBase,
                                                              const wchar_t* pszProvider, int nAcces,
                                                              const wchar_t* pszInfoEtendue, long lOptionsCurseur);

  // Whether both descriptions reach one database server: both of provider
  // 12, their sources equal but for case, a host "localhost" or
  // "127.0.0.1" standing for the machine pszMachine (null: none).
  bool bUseSameServerQBCS(const wchar_t* pszMachine, const CNAQBConnectionDescription* pclAutre) const;

  // References handed outside the engine (the SQL library), counted apart;
  // each also holds an ordinary reference. nExternalRelease answers the
  // external references left.
  void ExternalAddRef();
  int nExternalRelease() override;
  int nGetExternalRefCount() const { return m_nRefExterne.load(); }

  // Every setting equal (names of providers and users exactly); the state
  // aside.
  bool bEquals(const CNAQBConnectionDescription& cl) const;
  // The language's properties of a connection (nIndice unused, -1): 52 the
  // user, 55 the source, 58 the access (1, 2 or 3), 60 the provider, 86 and
  // 109 the default database, 87 the extended information, 88 the cursor
  // options, 93 the name (read only). The password is never read back.
  // Another number, or a value of the wrong kind: false, pclErreur filled
  // (72302).
  static constexpr int kPROP_UTILISATEUR = 52;
  static constexpr int kPROP_SOURCE = 55;
  static constexpr int kPROP_ACCES = 58;
  static constexpr int kPROP_PROVIDER = 60;
  static constexpr int kPROP_BASE_DEFAUT = 86;
  static constexpr int kPROP_INFO_ETENDUE = 87;
  static constexpr int kPROP_OPTIONS_CURSEUR = 88;
  static constexpr int kPROP_NOM = 93;
  static constexpr int kPROP_BASE_DEFAUT2 = 109;
  bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const;
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur);
  // A new copy (counts at 0) with the same settings.
  CNAQBConnectionDescription* xpclGetClone() const;
  // The copy for another context (one reference), once per copy map.
  CNAQBConnectionDescription* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;

 private:
  std::wstring m_sNom;
  std::wstring m_sUtilisateur;
  std::wstring m_sBase;
  std::wstring m_sDescription;  // caption
  std::wstring m_sProvider;
  std::wstring m_sMotDePasse;
  std::wstring m_sBaseDefaut;
  std::wstring m_sInfoEtendue;
  long m_lOptionsCurseur = 0;
  int m_eProvider = 0;
  int m_nAcces = -1;
  u32 m_nEtat = 0;
  u32 m_nTimeoutConnexion = 0xFFFFFFFFu;
  u32 m_nTimeoutCommande = 0xFFFFFFFFu;
  unsigned int m_nIdContexte = 0;
  std::wstring m_sIdentification;
  std::atomic<int> m_nRefExterne{0};
};

}  // namespace vj
