// CVJDInfoFichier: one table of an analysis as its users share it: the table
// record, and once loaded its item tables (by name, GUID, identifier,
// index and logical index), the identifiers of its links (each once) and
// of its triggers (in file order). The reader makes it, loads it and keeps
// it in its record cache (CVJDCache); users take it with a reference and
// release it. A loaded record is never changed and may be read from any
// thread; the reference count is atomic.
//
// Look-ups answer absence with false, 0 or null and do not throw; reading
// errors of the content pass through as the reader's errors, after the
// analysis lock is released.
#pragma once

#include <atomic>
#include <vector>

#include "db/analysis/CVJDHashTable.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "db/analysis/stVJDIndexFullText.h"

namespace vj {

class CVJDANALYSE;
class CVJDInfoLiaison;
class CVJDInfoTrigger;

// The GUID text of a table or an item (at most 32 characters).
struct CVJDGUID {
  wchar_t sz[33] = {};
};

class CVJDInfoFichier {
 public:
  // Flags of the table record's word.
  static constexpr u32 kFLAG_MODE = 0x1;
  static constexpr u32 kFLAG_FORMAT = 0xE;
  static constexpr u32 kFLAG_JOURNAL = 0x30;
  static constexpr u32 kFLAG_CRYPT_SECURISE = 0x40;
  static constexpr u32 kFLAG_COMPLETE_ESPACE = 0x80;
  static constexpr u32 kFLAG_CRYPT_FIC = 0x10000F00;
  static constexpr u32 kFLAG_CRYPT_NDX = 0x2000F000;
  static constexpr u32 kFLAG_CRYPT_MMO = 0x400F0000;
  static constexpr u32 kFLAG_COMPRESS_MMO = 0x00F00000;
  static constexpr u32 kFLAG_NULL = 1u << 27;

  // Empty tables bound to the reader's content, no reference, not loaded.
  explicit CVJDInfoFichier(CVJDANALYSE* pAnalyse);
  virtual ~CVJDInfoFichier();
  CVJDInfoFichier(const CVJDInfoFichier&) = delete;
  CVJDInfoFichier& operator=(const CVJDInfoFichier&) = delete;

  // ---- Loading (the record read first).
  void xChargeDependanceFichier();
  // Items through the reader (the filter may leave hidden ones out; the item
  // count then is the number kept).
  virtual void xLoadRubrique();
  virtual void xLoadLiaisonFichier();
  virtual void xLoadTriggerFichier();
  bool bEstCharge() const { return m_bCharge; }
  void SetCharge(bool b) { m_bCharge = b; }
  virtual CVJDInfoFichier* pclGetVJDInfoFichier() { return this; }

  // ---- References: Release destroys the object at zero or below.
  virtual void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  virtual int Release();
  virtual int nRef() const { return m_nRef.load(std::memory_order_acquire); }

  // ---- Items. Each clears the object's filled flag, and when found reads
  // the item with its thumbnail sizes and sets it.
  virtual u16 wGetNbRubrique() const { return m_st.wNbRubrique; }
  virtual bool bRubriqueExiste(const wchar_t* pszNom) const;
  virtual bool xbGetInfoRubrique(u16 nPosition, CVJDInfoRubrique* p);
  // A name may carry a subscript: "NAME[n]" is true only for an item of
  // dimension n or more, n > 0.
  virtual bool xbGetInfoRubrique(const wchar_t* pszNom, CVJDInfoRubrique* p);
  virtual bool xbGetInfoRubrique(const CVJDGUID* pGUID, CVJDInfoRubrique* p);
  virtual bool xbGetInfoRubrique(i64 hJeton, CVJDInfoRubrique* p);
  virtual bool xbGetInfoRubriqueParIndiceLogique(u16 nIndice, CVJDInfoRubrique* p);
  // The item's thumbnail sizes from the table's chain of extended item
  // records (the item keeps what it had when the chain names it not).
  void _GetInfoRubEx(CVJDInfoRubrique* p);

  // ---- Links and triggers.
  virtual u16 nGetNbLiaison() const { return static_cast<u16>(m_tabLiaisons.size()); }
  virtual i64 hGetJetonLiaison(u16 i) const { return i < m_tabLiaisons.size() ? m_tabLiaisons[i] : 0; }
  virtual bool xbGetInfoLiaison(u16 i, CVJDInfoLiaison* p);
  virtual u16 nGetNbTrigger() const { return static_cast<u16>(m_tabTriggers.size()); }
  virtual i64 hGetQWordTrigger(u16 i) const { return i < m_tabTriggers.size() ? m_tabTriggers[i] : 0; }
  virtual bool xbGetInfoTrigger(u16 i, CVJDInfoTrigger* p);
  // The links that use an item of this table, from *pnPos on; on a match
  // *pnPos is the position after it.
  bool xbEnumFirstLiaisonUtiliseRubrique(int* pnPos, i64 hRubrique, CVJDInfoLiaison* p);
  bool xbEnumNextLiaisonUtiliseRubrique(int* pnPos, i64 hRubrique, CVJDInfoLiaison* p);
  // The first link between an item of this table and an item of another,
  // either way.
  virtual bool xbGetLiaison(i64 hRubrique, i64 hAutreFichier, i64 hAutreRubrique, CVJDInfoLiaison* p);

  // ---- Full-text indexes.
  virtual u32 dwGetNbIndexFullText() const { return static_cast<u32>(m_st.tabIndexFullText.size()); }
  virtual bool bGetIndexFullText(u32 i, CVJDInfoIndexFullText* p) const;
  // Position of the first index of that name (case ignored, accents count).
  virtual bool bGetIndexFullText(const wchar_t* pszNom, u32* pnPosition) const;
  virtual bool bGetIndexFullTextParIdentifiant(u32 nId, CVJDInfoIndexFullText* p) const;
  // The index over exactly the items named (TAB between names), in any order.
  virtual bool bGetIndexFullTextParRubriques(const wchar_t* pszNoms, CVJDInfoIndexFullText* p);
  static bool _s_bSameRubriqueFullText(const std::vector<i16>& a, const std::vector<i16>& b);

  // ---- The table record.
  virtual i64 hGetJeton() const { return m_st.hJeton; }
  const i64* hGetJetonPtr() const { return &m_st.hJeton; }
  virtual const wchar_t* pszGetNom() const { return m_st.sNom.pszGet(); }
  virtual const wchar_t* pszGetNomPhysique() const { return m_st.sNomPhysique.pszGet(); }
  virtual const wchar_t* pszGetRepertoire() const { return m_st.sRepertoire.pszGet(); }
  virtual const wchar_t* pszGetLibelle() const { return m_st.sLibelle.pszGet(); }
  virtual const wchar_t* pszGetAbr() const { return m_st.sAbr.pszGet(); }
  virtual const wchar_t* pszGetExtension() const { return m_st.sExtension.pszGet(); }
  virtual u32 nGetNumGen() const { return m_st.nNumGen; }
  virtual const wchar_t* pszGetRepJournal() const { return m_st.sRepJournal.pszGet(); }
  virtual bool bGetIdentAuto() const { return m_st.wIdentAuto != 0; }
  virtual u16 eGetTypeFichier() const { return m_st.eTypeFichier; }
  virtual u16 eGetTypeBase() const { return m_st.eTypeBase; }
  virtual bool bEstVisibleVJQBE() const { return m_st.byVisible != 0; }
  virtual u32 dwGetTailleEnreg() const { return m_st.dwTailleEnreg; }
  virtual bool bEstIndexe() const { return m_st.wIndexe != 0; }
  virtual u32 dwGetFlag() const { return m_st.dwFlag; }
  virtual u32 eGetMode() const { return m_st.dwFlag & kFLAG_MODE; }
  virtual u32 eGetFormat() const { return m_st.dwFlag & kFLAG_FORMAT; }
  virtual u32 eGetTypeJournal() const { return m_st.dwFlag & kFLAG_JOURNAL; }
  virtual bool bEstRelation() const { return m_st.wRelation != 0; }
  virtual bool bEstCryptSecurise() const { return (m_st.dwFlag & kFLAG_CRYPT_SECURISE) != 0; }
  virtual u32 eGetCryptFic() const { return m_st.dwFlag & kFLAG_CRYPT_FIC; }
  virtual bool bEstCrypFic() const { return eGetCryptFic() != 0; }
  virtual u32 eGetCryptNdx() const { return m_st.dwFlag & kFLAG_CRYPT_NDX; }
  virtual bool bEstCrytpNdx() const { return eGetCryptNdx() != 0; }
  virtual u32 eGetCryptMmo() const { return m_st.dwFlag & kFLAG_CRYPT_MMO; }
  virtual bool bEstCryptMmo() const { return eGetCryptMmo() != 0; }
  virtual u32 eGetCompressMmo() const { return m_st.dwFlag & kFLAG_COMPRESS_MMO; }
  virtual bool bEstCompressMmo() const { return eGetCompressMmo() != 0; }
  virtual bool bCompleteEspace() const { return (m_st.dwFlag & kFLAG_COMPLETE_ESPACE) != 0; }
  virtual bool bNULLSupporte() const { return (m_st.dwFlag & kFLAG_NULL) != 0; }
  virtual bool bFormatEchange() const { return false; }
  virtual CVJDGUID clGetGUID() const;
  virtual CVJDGUID clGetGUIDAnalyse() const;
  virtual const wchar_t* pszGetGUID() const { return m_st.szGUID; }
  virtual const wchar_t* pszGetGUIDAnalyse() const { return m_st.szGUIDAnalyse; }
  virtual const wchar_t* pszGetNomLogiqueDataBase() const { return m_st.sNomLogiqueDataBase.pszGet(); }
  virtual const wchar_t* pszGetNomLogiqueQB5() const { return pszGetNomLogiqueDataBase(); }
  virtual const wchar_t* pszGetCheminVJD5() const { return m_st.sCheminVJD5.pszGet(); }
  virtual const wchar_t* pszGetVJD5Initial() const { return m_st.sVJD5Initial.pszGet(); }
  virtual const wchar_t* pszGetMotDePasse5() const { return m_st.sMotDePasse5.pszGet(); }
  virtual u32 nGetNumGenVJD5() const { return m_st.nNumGenVJD5; }
  virtual u16 eGetType5() const { return m_st.eType5; }
  virtual const wchar_t* pszGetExtendedInfo() const { return m_st.sExtendedInfo.pszGet(); }
  virtual const wchar_t* pszGetRepOperation() const { return m_st.sRepOperation.pszGet(); }
  virtual const wchar_t* pszGetLibUtilisateurML() const { return m_st.sLibUtilisateurML.pszGet(); }
  virtual const wchar_t* pszGetNoteML() const { return m_st.sNoteML.pszGet(); }
  // The table's rectangle: left, top, right, bottom.
  struct stPOSITION {
    i32 nGauche, nHaut, nDroite, nBas;
  };
  virtual stPOSITION stGetPositionFichier() const;
  virtual u64 qwGetFonctionnaliteNecessaire() const { return m_st.qwFonctionnalite; }
  virtual const wchar_t* pszGetNomMultilangue(eLANGUE e) const;
  virtual const wchar_t* pszGetLibelleMultilangue(eLANGUE e) const;
  i64 hGetJetonConnexion() const { return m_st.hJetonConnexion; }
  bool bLectureRepetable() const { return m_st.byLectureRepetable != 0; }
  const std::vector<u8>& tabGetBlocTypes() const { return m_st.tabBlocTypes; }

  stVJDINFOFICHIER& stGet() { return m_st; }
  const stVJDINFOFICHIER& stGet() const { return m_st; }
  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  CVJDObjectManagerIndiceLogique& clRubriques() { return m_clRubriques; }

 private:
  bool __xbLitRubrique(bool bTrouve, u32 o, CVJDInfoRubrique* p);
  // The copy of that index record, bound to this table when it is unbound.
  void __RemplitIndexFullText(const stVJDIndexFullText& st, CVJDInfoIndexFullText* p) const;

  CVJDANALYSE* m_pAnalyse;
  CVJDObjectManagerIndiceLogique m_clRubriques;
  bool m_bCharge = false;
  CTabJeton m_tabLiaisons;
  std::vector<i64> m_tabTriggers;
  std::atomic<i32> m_nRef{0};
  stVJDINFOFICHIER m_st;
};

}  // namespace vj
