// CVJDANALYSE: an analysis file opened, checked and decoded once. The whole
// decoded content stays in memory (VJDFormat.h gives its layout); the index
// tables are loaded at opening and each record is read from the content when
// a lookup asks for it. Opening, closing and the probes take no lock; the
// positioned reads hold the content's recursive mutex.
#pragma once

#include "db/analysis/CVJBufferMutex.h"
#include "db/analysis/CVJDCache.h"
#include "db/analysis/CVJDInfoFichier.h"
#include "db/analysis/CVJDHashTable.h"
#include "db/analysis/CVJDInfoLibrary.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "db/analysis/VJDFormat.h"
#include "db/analysis/stVJDINFOANALYSE.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/IXStream.h"

#include <memory>

namespace vj {

// The element file of an analysis (its last saved version is read).
class CVJDProjetFile : public CEltProjetFile {
 public:
  CVJDProjetFile() : CEltProjetFile(vjd::kTYPE_ELEMENT) { SetVersionSupportee(vjd::kVERSION_ELEMENT_MAX); }
  ~CVJDProjetFile() override;
};

class CVJDANALYSE {
 public:
  using eVJDError = CVJBufferMutex::eVJDError;

  CVJDANALYSE();
  virtual ~CVJDANALYSE();
  CVJDANALYSE(const CVJDANALYSE&) = delete;
  CVJDANALYSE& operator=(const CVJDANALYSE&) = delete;

  virtual bool bIsOpen() const { return m_bOuvert; }
  // Opens a file and loads everything.
  virtual void xOuvreVJD(const wchar_t* pszChemin) { __xOuvreVJD(pszChemin, IXStream::ACCESS_LECTURE, true); }
  // Part 1 exactly as stored (coded); the path names the analysis in errors.
  virtual void xOuvreVJD(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin);
  // Without bReadAll only the header and the analysis information are read.
  void __xOuvreVJD(const wchar_t* pszChemin, IXStream::eACCESS eAccess, bool bReadAll);
  virtual void FermeVJD();
  virtual bool bVersionAcceptable() const { return s_bVersionAcceptable(m_wVersion); }
  virtual u16 wGetVersion() const { return m_wVersion; }
  const wchar_t* pszGetOpenFileName() const { return m_sChemin.pszGet(); }

  // ---- The analysis information.
  const stVJDINFOANALYSE& stGetInfo() const { return m_stInfo; }
  const wchar_t* pszGetNomAnalyse() const { return m_stInfo.sNom.pszGet(); }
  const wchar_t* pszGetRepertoireAnalyse() const { return m_stInfo.sRepertoire.pszGet(); }
  const wchar_t* pszGetGUIDAnalyse() const { return m_stInfo.sGUID.pszGet(); }
  // At most 32 characters and the terminator.
  void GetGUIDAnalyse(wchar_t (*pszGUID)[33]) const;
  u32 dwGetNumGenerationAnalyse() const { return m_stInfo.dwNumGeneration; }
  u16 wGetNbFichier() const { return m_stInfo.wNbFichier; }
  u16 wGetNbLiaison() const { return m_stInfo.wNbLiaison; }
  const wchar_t* pszGetRepHistoOperation() const { return m_stInfo.sRepHistoOperation.pszGet(); }
  const wchar_t* pszGetMdpHistoOperation() const { return m_stInfo.sMdpHistoOperation.pszGet(); }
  const wchar_t* pszGetRepHistoTable_OBS() const { return L""; }
  const wchar_t* pszGetMdpHistoTable_OBS() const { return L""; }
  const wchar_t* pszGetRepDefautFichier() const { return m_stInfo.sRepDefautFichier.pszGet(); }
  const wchar_t* pszGetRepReplica() const { return m_stInfo.sRepReplica.pszGet(); }
  const wchar_t* pszGetVJD5() const { return m_stInfo.sVJD5.pszGet(); }
  const wchar_t* pszGetPasswordVJD5() const { return m_stInfo.sPasswordVJD5.pszGet(); }
  u64 qwGetFonctionnaliteNecessaireLow() const { return m_stInfo.qwFonctionnaliteLow; }
  u64 qwGetFonctionnaliteNecessaireHigh() const { return m_stInfo.qwFonctionnaliteHigh; }
  const std::vector<u32>& pclGetListeLangue() const { return m_stInfo.tabLangues; }

  // ---- Header, extension and index tables.
  u16 wGetTailleEntete() const { return m_wTailleEntete; }
  const _stVJDOFFSET& stGetEntete(int n) const { return m_astEntete[n]; }
  const _stVJDOFFSET& stGetExtension(int n) const { return m_astExtension[n]; }
  u16 wGetTailleExtension() const { return m_wTailleExtension; }
  CVJDObjectManager& clFichiers() { return m_clFichiers; }
  CVJDObjectManager& clLiaisons() { return m_clLiaisons; }
  CVJDHashTableI8& clConnexions() { return m_clConnexions; }
  CVJDHashTableStr& clAbreviations() { return m_clAbreviations; }
  CVJDHashTableStr& clGroupes() { return m_clGroupes; }
  CVJDHashTableStr& clLibraries() { return m_clLibraries; }
  CVJDHashTableI8& clTriggers() { return m_clTriggers; }
  CVJDHashTableStr& clVues() { return m_clVues; }
  CVJDHashTableStr& clEnumCombiNom() { return m_clEnumCombiNom; }
  CVJDHashTableI8& clEnumCombiJeton() { return m_clEnumCombiJeton; }
  CVJBufferMutex* pclGetBuffer() { return &m_clBuffer; }

  // ---- Records by key: true and the object filled, false (the object as it
  // was, its filled flag clear) when absent. Reads stay inside the content.
  bool xbGetInfoFichier(u32 nIndice, stVJDINFOFICHIER* p);
  bool xbGetInfoFichier(const wchar_t* pszNom, stVJDINFOFICHIER* p);
  bool xbGetInfoFichierGUID(const wchar_t* pszGUID, stVJDINFOFICHIER* p);
  bool xbGetInfoFichier(i64 hJeton, stVJDINFOFICHIER* p);
  // Item n of a table: its item records lie one after the other at the
  // record's item entry, their index table (by index, long form) at its
  // item-index entry; without one they are numbered by position.
  bool xbGetInfoRubrique(const stVJDINFOFICHIER& stFichier, u32 nIndice, CVJDInfoRubrique* p);
  // ---- Tables as shared records. The given-object forms fill it and load
  // its items, links and triggers; a two-character name is an abbreviation
  // first (refused, with the filter on, for a table hidden from the report
  // editor).
  bool _xbGetInfoFichier(i64 hJeton, CVJDInfoFichier* p);
  bool _xbGetInfoFichier(const CVJDGUID* pGUID, CVJDInfoFichier* p);
  bool _xbGetInfoFichier(const wchar_t* pszNom, CVJDInfoFichier* p);
  bool _xbGetInfoFichier(u32 nIndice, CVJDInfoFichier* p);
  // Through the record cache: a record with one reference for the caller,
  // or null and false.
  virtual bool xbGetInfoFichier(i64 hJeton, CVJDInfoFichier** pp);
  virtual bool xbGetInfoFichier(const CVJDGUID* pGUID, CVJDInfoFichier** pp);
  virtual bool xbGetInfoFichier(const wchar_t* pszNom, CVJDInfoFichier** pp);
  virtual bool xbGetInfoFichier(u16 nIndice, CVJDInfoFichier** pp);
  CVJDCache<CVJDInfoFichier>& clCacheFichiers() { return *m_pclCacheFichiers; }
  // New empty objects bound to this analysis, the caller's.
  CVJDInfoFichier* pclAllocFichier() { return new CVJDInfoFichier(this); }
  CVJDInfoRubrique* pclAllocRubrique() { return new CVJDInfoRubrique(this); }
  CVJDInfoLiaison* pclAllocLiaison() { return new CVJDInfoLiaison(this); }
  CVJDInfoConnexion* pclAllocConnexion() { return new CVJDInfoConnexion(this); }
  // The item tables of one table from its item records (stRubriques) and,
  // when present, their index table (stIndex, long form); the filter leaves
  // hidden items out. The number of items kept.
  u32 xLoadHashTableRubrique(const _stVJDOFFSET& stRubriques, const _stVJDOFFSET& stIndex,
                             CVJDObjectManagerIndiceLogique* pcl);
  // The link between two items given by table and item names.
  bool xbGetInfoLiaison(const wchar_t* pszFichier1, const wchar_t* pszRubrique1, const wchar_t* pszFichier2,
                        const wchar_t* pszRubrique2, CVJDInfoLiaison* p);
  bool xbEnumInfoLiaison() const { return false; }
  bool xbGetInfoLiaison(u32 nIndice, CVJDInfoLiaison* p);
  bool xbGetInfoLiaison(const wchar_t* pszNom, CVJDInfoLiaison* p);
  bool xbGetInfoLiaison(i64 hJeton, CVJDInfoLiaison* p);
  bool xbGetInfoConnexion(i64 hJeton, CVJDInfoConnexion* p);
  bool xbGetInfoGroupe(const wchar_t* pszNom, CVJDInfoGroupe* p);
  // A new group object for the caller (who owns it whatever the result).
  bool xbGetInfoGroupe(const wchar_t* pszNom, CVJDInfoGroupe** pp);
  // By identifier: the table of groups by identifier is built on first need.
  bool xbGetInfoGroupe(i64 hJeton, CVJDInfoGroupe* p);
  bool xbGetInfoLibrary(const wchar_t* pszNom, CVJDInfoLibrary* p);
  // A new object with one reference for the caller, whatever the result.
  bool xbGetInfoLibrary(const wchar_t* pszNom, CVJDInfoLibrary** pp);
  bool xbGetInfoTrigger(i64 hJeton, CVJDInfoTrigger* p);
  bool xbGetInfoTrigger(i64 hJeton, CVJDInfoTrigger** pp);
  bool bContientTrigger() const { return m_clTriggers.dwGetNumElement() != 0; }
  // Views and enumerations: the object's look-up tables are emptied when it
  // is filled again.
  bool xbGetInfoVue(const wchar_t* pszNom, CVJDInfoVue* p);
  bool bVueExists(const wchar_t* pszNom);
  bool bVueMaterialiseeExists(const wchar_t* pszNom);
  bool bVueNonMaterialiseeExists(const wchar_t* pszNom);
  bool bContientVue() const { return m_clVues.dwGetNumElement() != 0; }
  bool xbGetInfoEnumCombi(const wchar_t* pszNom, CVJDInfoEnumCombi* p);
  // Never throws: a damaged record gives false.
  bool bGetInfoEnumCombi(i64 hJeton, CVJDInfoEnumCombi* p);
  bool bEnumCombiExiste(const wchar_t* pszNom);

  // True when a table of that name, or of that two-character abbreviation,
  // exists (no record is read, the filter is not asked).
  bool bFichierExiste(const wchar_t* pszNom) const;

  // ---- The report-editor filter: from the next opening on, the tables
  // whose query-tool byte is 1 and the links that lose an end are left out.
  void ActiveFiltreVJEtat() { m_bFiltreVJEtat = true; }
  bool bFiltreVJEtatActif() const { return m_bFiltreVJEtat; }

  // ---- Enumerations. A cursor is the caller's: StartEnum gives -1 when the
  // kind has an entry, else 0; each step gives false once nothing is left
  // (the cursor then 0, and every later step false).
  void* StartEnumConnexion() const { return __pStart(m_clConnexions); }
  bool xbEnumNextConnexion(void** ppCurseur, CVJDInfoConnexion* p);
  void* StartEnumGroupe() const { return __pStart(m_clGroupes); }
  bool xbEnumNextGroupe(void** ppCurseur, CVJDInfoGroupe* p);
  // The group object is the caller's, also after the last step.
  bool xbEnumNextGroupe(void** ppCurseur, CVJDInfoGroupe** pp);
  void* StartEnumLibrary() const { return __pStart(m_clLibraries); }
  bool xbEnumNextLibrary(void** ppCurseur, CVJDInfoLibrary* p);
  // One reference for the caller; none is given after the last step.
  bool xbEnumNextLibrary(void** ppCurseur, CVJDInfoLibrary** pp);
  void* StartEnumTrigger() const { return __pStart(m_clTriggers); }
  bool xbEnumNextTrigger(void** ppCurseur, CVJDInfoTrigger* p);
  bool xbEnumNextTrigger(void** ppCurseur, CVJDInfoTrigger** pp);
  void* StartEnumVue() const { return __pStart(m_clVues); }
  bool xbEnumNextVue(void** ppCurseur, CVJDInfoVue* p);
  // A walk left before its end.
  void StopEnumVue();
  void* StartEnumEnumCombi() const { return __pStart(m_clEnumCombiNom); }
  bool xbEnumNextEnumCombi(void** ppCurseur, CVJDInfoEnumCombi* p);
  void StopEnumEnumCombi();

  // ---- Probes.
  // True with the version for an analysis of a supported version or of an
  // old format; false for no analysis. Errors with a system code are thrown.
  static bool xbGetVersion(const wchar_t* pszChemin, u16* pwVersion);
  static bool xbGetVersion(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin, u16* pwVersion);
  bool __xbGetVersion(const wchar_t* pszChemin, u16* pwVersion);
  bool __xbGetVersion(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin, u16* pwVersion);
  static bool xbExisteMotDePasse(const wchar_t* pszChemin);
  virtual bool bGetMotDePasseOK(const wchar_t* pszMotDePasse) const;
  // The stored form of a password (null or empty: none) in a block of N bytes.
  template <std::size_t N>
  static void CryptPassword(const wchar_t* pszMotDePasse, u8 (&aby)[N]) {
    static_assert(N >= 256);
    __CryptPassword(pszMotDePasse, aby);
  }

  // ---- Versions.
  static bool s_bVersionAcceptable(u16 w) {
    const auto n = static_cast<i16>(w);
    return n >= static_cast<i16>(vjd::kVERSION_MIN) && n <= static_cast<i16>(vjd::kVERSION_MAX);
  }
  static bool s_bIsVersionVJ4(u16 w) { return w < 0x500 || w > 0x201F; }
  static bool s_bIsVersionVJ5(u16 w) { return w == 0x501 || w == 0x502; }
  static bool s_bIsVersionVJ6(u16 w) { return w >= 0x60B && w <= 0x700; }
  static bool s_bIsVersionVJ8(u16 w) { return w >= 0x61C && w <= 0x8FF; }
  static bool s_bIsVersionVJ9(u16 w) { return w >= 0x900 && w <= 0x9FF; }
  static bool s_bIsVersionUTF8(u16 w) { return w >= 0xA00 && w <= 0xAFF; }
  static bool s_bIsVersion19AvecFonctionnaliteAna(u16 w) { return w >= 0xB00 && w <= 0xBFF; }
  static bool s_bIsVersionSupportedAndGreaterThan6(u16 w) { return w >= 0x60B && w <= 0xBFF; }

  // ---- Reading (the caller holds the content's mutex when the object is shared).
  void xRead(void* p, std::size_t n) { m_clBuffer.xLitVJD(p, n); }
  void xRead(i64 o, void* p, std::size_t n) {
    xSeek(o);
    xRead(p, n);
  }
  void xSeek(i64 o) { m_clBuffer.xSeekVJD(o); }
  u32 oGetOffset() const { return static_cast<u32>(m_clBuffer.dwGetOffset()); }
  void Write(const void* p, std::size_t n) { m_clBuffer.Set(p, static_cast<unsigned long>(n)); }
  void xWrite(i64 o, const void* p, std::size_t n) {
    xSeek(o);
    Write(p, n);
  }
  static void s_ReadString(CVJBufferMutex* pBuffer, CTString* pcl, u16 wVersion, unsigned nCodePage) {
    pBuffer->xLitChaine(pcl, wVersion, nCodePage);
  }

  [[noreturn]] void __xThrowLastError(eVJDError eKind, unsigned nMessage, ...) const;

 protected:
  void __InitBuffer();
  void __xInit(bool bReadAll);
  void xGetInfoHeader();
  void xGetInfoAnalyse();
  // Empties every index table (an open starts from none).
  void __VideTables();
  bool __xbLitFichier(bool bTrouve, u32 o, stVJDINFOFICHIER* p);
  // The record at an offset, read under the content's mutex.
  template <typename T>
  bool __xbLitRecord(bool bTrouve, u32 o, T* pDescription) {
    pDescription->SetRempli(false);
    if (!bTrouve) return false;
    std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
    m_clBuffer.xSeekVJD(o);
    pDescription->stGet().Read(&m_clBuffer, m_wVersion);
    pDescription->SetRempli(true);
    return true;
  }
  static void __CryptPassword(const wchar_t* pszMotDePasse, u8* pbyBloc);
  static void* __pStart(const CHashTableBounce& cl) {
    return cl.dwGetNumElement() != 0 ? reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)) : nullptr;
  }
  // The key of the next entry of a walk; false (cursor 0) when none is left.
  bool __bEnumSuivant(void** ppCurseur, CHashTableBounce* pcl, void** ppKey);
  void __BuildHashJetonGroup();
  void __SupprimeFichierInvisibleVJEtat();
  void __SupprimeLiaisonInvisibleVJEtat();
  bool __bLiaisonValideVJEtat(const stVJDINFOLIAISON* pst);
  // Whether the table of that identifier holds an item of that identifier.
  bool __bRubriqueExisteVJEtat(i64 hFichier, i64 hRubrique);
  bool m_bFiltreVJEtat = false;

  bool m_bOuvert = false;
  CVJBufferMutex m_clBuffer;
  u16 m_wVersion = 0;
  u16 m_wTailleEntete = 0;
  _stVJDOFFSET m_astEntete[vjd::kNB_ENTETE];
  CVJDObjectManager m_clFichiers;
  CVJDObjectManager m_clLiaisons;
  CVJDHashTableI8 m_clConnexions;
  CVJDHashTableStr m_clAbreviations;
  stVJDINFOANALYSE m_stInfo;
  CTString m_sChemin;
  _stVJDOFFSET m_astExtension[vjd::kNB_EXTENSION];
  u16 m_wTailleExtension = 0;
  CVJDHashTableStr m_clGroupes;
  CVJDHashTableI8 m_clGroupesJeton;
  CVJDHashTableStr m_clLibraries;
  CVJDHashTableI8 m_clTriggers;
  CVJDHashTableStr m_clVues;
  CVJDHashTableStr m_clEnumCombiNom;
  CVJDHashTableI8 m_clEnumCombiJeton;
  // The shared table records (after the content, which they read).
  static constexpr int kLIMITE_CACHE_FICHIERS = 1000;
  std::unique_ptr<CVJDCache<CVJDInfoFichier>> m_pclCacheFichiers;
  template <typename K>
  bool __xbGetInfoFichierCache(CVJDInfoFichier* pCache, K clCle, CVJDInfoFichier** pp);
};

}  // namespace vj
