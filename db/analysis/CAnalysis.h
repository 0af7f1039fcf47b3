// CAnalysis: an analysis file as the engine uses it: the reader, the name it
// was opened under, the identifier "<open file name>_<generation>" under
// which the engine manager shares it between contexts, and two caches of
// the table descriptions built from it (with and without links), keyed by
// logical name and by abbreviation (compared without regard to case or
// accents). A cached description is read-only and holds one reference per
// key; callers that change one ask for a clone.
//
// Threads: one CAnalysis serves every context that opened the analysis. The
// analysis lock is the content's recursive mutex; the caches are read and
// changed under it, and the record cache's mutex is taken after it. Name
// and identifier are written only by xOpen, before the analysis is shared.
//
// Errors are the engine's (_CXErrorModule7) with the internal reference
// and, as information 5 and 6, the analysis file name and the table or
// element name. No error, listing or log carries a connection's password.
#pragma once

#include <string>

#include "db/analysis/CVJDANALYSE.h"
#include "util/buffers/CVJUnknown.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CTStringArray.h"

namespace vj {

class CItem;
class CLinkCache;
class CNAQBConnection;
class CNAQBConnectionDescription;
class CRecord;
class CTableDesc;
class CTableManager;
class IXStream;
class IEnumerationCombinaisonManager;

class CAnalysis : public CVJUnknown, public CVJDANALYSE {
 public:
  // Feature bits a table or view may require of this engine.
  static constexpr u64 kFONCTIONNALITES_CONNUES = 0x1FBF;
  // Kinds of nGetNbElement and of the listings.
  enum eOBJECTLIST : int { OBJECTLIST_TABLE = 0, OBJECTLIST_CONNEXION = 1 };
  // Listing option: detailed texts; groups: their further tables too.
  static constexpr u32 kOPTION_DETAIL = 0x80;
  static constexpr u32 kOPTION_AUTRES_TABLES = 0x100000;

  // One entry of a listing: the text (owned by the list, freed with
  // delete[]) and the database server connection that the table manager
  // gives for a table, or null (borrowed, never released through the list).
  struct _stTABLEDESCRIPTION {
    wchar_t* pszDescription;
    CNAQBConnection* pclServer;
  };

  CAnalysis();
  ~CAnalysis() override;

  // ---- Opening.
  // From memory (the image of part 1 as stored, named pszNom) or from the
  // file pszChemin; a password that neither the empty one nor the given one
  // satisfies is 70111 (the reader stays open; the owner discards it).
  void xOpen(const wchar_t* pszChemin, const wchar_t* pszMotDePasse, const CSimpleBuffer* pclContenu,
             const wchar_t* pszNom);
  // The identifier of the analysis that the file or image holds.
  static void MakeId(CTString* pclId, const wchar_t* pszChemin, const CSimpleBuffer* pclContenu);
  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  const wchar_t* pszGetId() const { return m_sId.c_str(); }

  // ---- Table descriptions.
  // The description of the table or materialised view of that name (70117
  // for neither): the cache's (read-only), or a clone for the caller.
  CTableDesc* xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, const wchar_t* pszNom,
                               bool bAvecLiens, bool bClone);
  // With links, of the table of that GUID (70117 when none has it).
  CTableDesc* xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, const CVJDGUID* pGUID, bool bClone);
  // Empties the chosen caches, each stored reference released.
  void FreeTableDescCache(bool bAvecLiens, bool bSansLiens);
  int nGetNbTableDescCache(bool bAvecLiens) const;
  bool bTableNameExists(const wchar_t* pszNom, bool bVuesMaterialisees, bool bAutresVues);

  // ---- Look-ups.
  // With a reference that the caller releases; 70117 when absent.
  void xGetTableInfoByName(const wchar_t* pszNom, CVJDInfoFichier** pp);
  bool xbItemInTable(const wchar_t* pszTable, const wchar_t* pszRubrique);
  void _xGetItemInfo(CVJDInfoFichier* pFichier, CVJDInfoRubrique* p, int nIndice);
  void _xGetItemInfo(const CVJDInfoVue& clVue, CVJDInfoRubriqueVue* p, int nIndice);
  // Position below the item count: that item, the position one further;
  // otherwise -1. With a name and position 0 the table is looked up first.
  void xEnumItem(int* pnPos, CVJDInfoFichier* pFichier, CVJDInfoRubrique* p);
  void xEnumItem(int* pnPos, const wchar_t* pszTable, CVJDInfoFichier** ppFichier, CVJDInfoRubrique* p);
  // Each output may be null; capacities of 261 characters.
  void xGetTableLocation(const wchar_t* pszTable, wchar_t* pszRepertoire, wchar_t* pszRepTable,
                         wchar_t* pszNomPhysique, wchar_t* pszExtension);
  void xGetInfoTrigger(const wchar_t* pszNom, CVJDInfoTrigger* p);
  void xGetQueryInfoByName(const wchar_t* pszNom, CVJDInfoLibrary* p);
  void xGetCollectionInfoByName(const wchar_t* pszNom, CVJDInfoLibrary* p);
  void xGetTriggerTableList(u64 qwTrigger, CTStringArray* pTab);
  int nGetNbElement(int eKind) const;
  int nGetNbConnection() const { return static_cast<int>(m_clConnexions.dwGetNumElement()); }
  bool bConnectionExists(const wchar_t* pszNom);

  // ---- Connections of tables.
  // A new description (count 0) from an analysis connection.
  CNAQBConnectionDescription* xpclGetNewConnexionDescription(const CVJDInfoConnexion& clCnx);
  // Of the connection of that name; null when none.
  CNAQBConnectionDescription* xpclGetNewConnexionDescription(const wchar_t* pszNom);
  static const wchar_t* _pszGetProviderName(const CVJDInfoConnexion& clCnx);

  // ---- Listings and description texts (new[] texts the caller owns).
  wchar_t* _xpszGetTableDescription(i64 hJeton, u32 nOptions);
  wchar_t* _xpszGetTableDescription(u32 nIndice, u32 nOptions);
  wchar_t* _xpszGetConnectionDescription(void** ppCurseur, u32 nOptions, const wchar_t* pszSeparateur);
  // The analysis's tables or connections from entry nDebut on (the list
  // grows with new[]); a kind without analysis part gives a count of 0.
  void xCompleteObjectList(int eKind, u32 nOptions, _stTABLEDESCRIPTION** ppListe, u32 nDebut, u32* pnNombre,
                           CTableManager* pclManager, bool bSansServeur, const wchar_t* pszSeparateur);
  void xListTableOfGroup(CVJDInfoGroupe* pGroupe, u32 nOptions, _stTABLEDESCRIPTION** ppListe, u32* pnNombre,
                         CTableManager* pclManager, bool bSansServeur);
  // Frees the texts of the first n entries and the list.
  static void s_FreeListe(_stTABLEDESCRIPTION* pListe, u32 n);

  // ---- Errors.
  // The engine's error nCode with the reference a.b, the analysis file name
  // as information 5 and, when given, pszInfo6 as information 6.
  [[noreturn]] void __xThrowErreur(unsigned a, unsigned b, const wchar_t* pszInfo6, unsigned nCode, ...) const;

 private:
  // ---- Builders of descriptions (under the analysis lock).
  CTableDesc* __xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, CVJDInfoFichier* pFichier,
                                 bool bAvecLiens, bool bClone);
  CTableDesc* __xpclGetTableDesc(CTableManager* pclManager, const CVJDInfoVue& clVue, bool bAvecLiens, bool bClone);
  CTableDesc* __xpclAddInCache(CTableDesc* pclDesc, bool bAvecLiens, bool bClone);
  void __xAjouteRubriques(CTableDesc* pclDesc, CVJDInfoFichier* pFichier, IEnumerationCombinaisonManager* piManager);
  void _xDefineKey(CTableDesc* pclDesc, CVJDInfoRubrique* pRubrique, CItem* pclItem);
  void _xDefineKey(CTableDesc* pclDesc, const CVJDInfoRubriqueVue& clRubrique, CItem* pclItem);
  void __xDefineComposantes(CTableDesc* pclDesc, const stVJDCOMPOSANTE& st, CItem* pclItem, bool bVue);
  static u16 _wConvertKeyFlag(u8 byOptions);
  void _xDefineLink(CTableManager* pclManager, CLinkCache* pclLiens, CTableDesc* pclDesc, CVJDInfoFichier* pFichier,
                    bool bAvecLiens);
  void _xInitNullAndDefaultValueProperties(CVJDInfoRubrique* pRubrique, CItem* pclItem, CRecord* pclDefaut,
                                           u32* pnMemos);
  // ---- Connections of descriptions.
  void __InitConnection(CTableManager* pclManager, CTableDesc* pclDesc, CVJDInfoFichier* pFichier);
  void __InitConnection(CTableManager* pclManager, CTableDesc* pclDesc, const CVJDInfoVue& clVue);
  void __xSetSpecialConnexion(CTableManager* pclManager, CTableDesc* pclDesc, CVJDInfoFichier* pFichier);
  // ---- Listings.
  wchar_t* _xpszMakeTableStringDescription(CVJDInfoFichier* pFichier, u32 nOptions) const;
  wchar_t* _xpszMakeConnectionStringDescription(const CVJDInfoConnexion& clCnx, u32 nOptions,
                                                const wchar_t* pszSeparateur) const;

  static void __VideCache(CHashTableBounce* pcl);
  // A walk of one of the reader's tables left before its end.
  void __StopEnum(CHashTableBounce* pcl);
  CHashTableBounce& __clCache(bool bAvecLiens) { return bAvecLiens ? m_clDescAvecLiens : m_clDescSansLiens; }
  // The description of a cache that xpclGetTableDesc found last under that
  // name, as it was asked (null when it is not the one kept), and the
  // keeping of one found; under the reader's lock.
  CTableDesc* __pclDescRetenue(const wchar_t* pszNom, bool bAvecLiens) const;
  void __RetiensDesc(const wchar_t* pszNom, bool bAvecLiens, CTableDesc* pcl);

  std::wstring m_sNom;
  std::wstring m_sId;
  CHashTableBounce m_clDescAvecLiens{7};
  CHashTableBounce m_clDescSansLiens{7};
  // For each cache (with links, without), the name its description was
  // last found under (up to kNOM_RETENU characters, as it was asked), under
  // the thread's locale then (the keys compare through it): each phase of
  // a statement asks for its table's. An add to the cache or its emptying
  // forgets its entry.
  static constexpr std::size_t kNOM_RETENU = 32;
  struct STDescRetenue {
    CTableDesc* pcl = nullptr;  // the cache's; null: none kept
    const void* pLocale = nullptr;
    std::size_t n = 0;
    wchar_t szNom[kNOM_RETENU] = {};
  };
  STDescRetenue m_tabRetenues[2];  // [1] with links

  // ---- The records of the tables as C structure declarations
  // (CAnalysisExportC.cpp): 8-bit Windows-1252 text, CR LF line ends.
 public:
  // The language of the declarations; only C writes anything.
  static constexpr int kEXLANG_C = 1050;
  // One packed structure per table and per composite key, tables in
  // position order; the stream's write errors are raised.
  void xExLang_CreateStructures(IXStream* pclFichier, int eLangage, signed char bCasse);
  void __xExLangC_CreateStructures(IXStream* pclFichier, CVJDInfoFichier* pFichier, signed char bCasse);
  // One member: its C type, identifier, bounds and caption.
  void __xExLangC_AddAttribut(IXStream* pclFichier, CVJDInfoRubrique* pRubrique, signed char bCasse,
                              signed char bInComposedKey);
  // The identifiers (in Windows-1252, else the GUID fallback) and comments.
  static std::string __xcsExLangC_FormatIdentifierTable(const wchar_t* pszNom, const wchar_t* pszGUID, bool bCasse);
  static std::string __xcsExLangC_FormatIdentifierItem(const wchar_t* pszNom, const wchar_t* pszGUID, bool bCasse);
  static std::string __xcsExLangC_FormatComposedKeyIdentifier(const wchar_t* pszTable, const wchar_t* pszGUIDTable,
                                                              const wchar_t* pszItem, const wchar_t* pszGUIDItem,
                                                              bool bCasse);
  static std::string __xcsExLangC_FormatComment(const wchar_t* pszTexte);
  static void _WriteString(IXStream* pclFichier, const std::string& s);
};

}  // namespace vj
