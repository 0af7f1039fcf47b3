// CInfoEnsemble: a set of elements of the project: two name tables, a list
// of other files (with an in-library flag each), a directory against which
// relative paths resolve, child sets and a parent. The project description
// is the root set; internal components are its children. The record read by
// vbCharge is in FormatProjet.h.
//
// Searches (CInfoEnsembleRecherche.cpp) take one word of flags: 1 child
// sets, 2 elements outside the set, 4 public only, 8 upwards (parent and its
// other children), 16 skip child sets with an analysis, 32 no type 5, 64
// shared internal components only when counting, 128 struck out only.
//
// Locks: a set's lock is its table's recursive mutex. A search or walk holds
// at most one set's lock at any time: it reads a set's own elements under
// that set's lock, leaves it, and only then goes to the children or the
// parent; visitors run with no set lock held. So upward and downward walks
// on other threads never wait on each other in opposite orders. The lists of
// other files and of children are filled while loading and only read after.
//
// Reference counted (CVJUnknown); each child set is held by one reference.
#pragma once

#include <vector>

#include "include/eLANGUE.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/project/CHashTableElementEnsemble.h"
#include "vm/project/CInfoElementEnsemble.h"

namespace vj {

class CEnsemble;
class CSimpleBuffer;
class CVJBuffer;
class CXError;

// Receives the elements of a walk; false ends the walk.
class IVisiteurElementEnsemble {
 public:
  virtual bool vbVisite(CInfoElementEnsemble* pclElement) = 0;

 protected:
  ~IVisiteurElementEnsemble() = default;
};

using ListeNoms = std::vector<const wchar_t*>;

class CInfoEnsemble : public CVJUnknown {
 public:
  CInfoEnsemble(CEnsemble* pclOwner, CInfoEnsemble* pclParent);
  ~CInfoEnsemble() override;
  CInfoEnsemble(const CInfoEnsemble&) = delete;
  CInfoEnsemble& operator=(const CInfoEnsemble&) = delete;

  // ---- Virtual operations in their slot order.
  virtual bool vbInit(const wchar_t* pszNom);
  // Reads the set record; *pnVersion gets V2 from 317 on, else V. False with
  // message 25573 (level 3) in *pclErreur for a version outside 5 to 511.
  // A damaged record throws the machine's error (what was read stays).
  virtual bool vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int eType);
  virtual bool vbSauve(CVJBuffer&) { return true; }
  virtual void GetListePage() {}
  virtual bool bProjetAvecPage() { return false; }
  virtual void vDeplaceElement_JAUGE() {}
  virtual const wchar_t* pszAnalyse() { return nullptr; }
  virtual bool vbIsComposantInternePartage() const { return false; }
  virtual void _vTermineAjouteElement() {}
  virtual void _vSupprimeElement() {}
  virtual void _vTermineSupprimeElement() {}
  virtual void _vRenommeElementLogique(const wchar_t*, const wchar_t*) {}
  virtual void _vTermineRenommeElement() {}
  virtual void _vMajElement() {}
  virtual void* _vpclGetEditeurTest() { return nullptr; }
  virtual bool _vbEnImport() { return false; }
  virtual const wchar_t* _vpszGetNomPhysiqueSource() { return nullptr; }
  virtual const wchar_t* _vpszGetNomPhysiqueNouveauEnsemble() { return nullptr; }
  virtual bool _vbIsElementPartage() { return false; }
  virtual bool _vbIsElementImportable(u32) { return false; }
  virtual void _vConversionImport() {}
  virtual void _vSetRepertoireEnsemble();
  virtual CInfoElementEnsemble* _pclNewElement() { return new CInfoElementEnsemble(); }
  virtual bool vbGestionnaireDeSource() { return false; }
  virtual u16 _wVersionSupl() const { return 319; }
  virtual void _vDeplaceElement_JAUGE() {}
  virtual void _vDeplaceElementAutre_JAUGE() {}
  virtual void _vSerialiseRepertoire(CVJBuffer& cl);
  virtual void _vDeserialiseRepertoire(CVJBuffer& cl);
  virtual bool _vbElementAutreDansBibli() { return false; }

  // ---- Loading.
  bool bCharge(const CSimpleBuffer* pcl, CXError* pclErreur);
  bool bCharge(const void* p, u32 n, CXError* pclErreur);

  // ---- Children and parent.
  void AjouteInfoEnsemble(CInfoEnsemble* pcl);
  void SupprimeInfoEnsemble(CInfoEnsemble* pcl);
  CInfoEnsemble* pclGetParent() const { return m_pclParent; }
  const std::vector<CInfoEnsemble*>& tabFils() const { return m_tabFils; }

  // ---- Other files.
  void AjouteAutre(const wchar_t* pszChemin);
  void SupprimeAutre(const wchar_t* pszChemin);
  void RenommeAutre(int nIndice, const wchar_t* pszChemin);
  void GetListeAutre(ListeNoms* pListe, int nFlags) const;
  bool bRechercheAutre(const wchar_t* pszChemin, int nFlags, CInfoEnsemble** ppTrouve = nullptr);
  CInfoEnsemble* pclRechercheInfoEnsembleAutre(const wchar_t* pszChemin, int nFlags);
  void SetElementAutreDansBibli(const wchar_t* pszChemin, bool b);
  bool bElementAutreDansBibli(const wchar_t* pszChemin) const;
  int nNbAutre(int nFlags) const;

  // ---- Paths and directory.
  // A path (trailing blanks stripped) made relative to the set's directory,
  // or absolute against it; kept as it is when that cannot be done. The
  // buffer forms hold at most kTAILLE_CHEMIN characters with the zero.
  static constexpr int kTAILLE_CHEMIN = 261;
  void RelativiseFichierEnsemble(CTString& s) const;
  void DerelativiseFichierEnsemble(CTString& s) const;
  void RelativiseFichierEnsemble(CXYString<wchar_t>& s) const;
  void DerelativiseFichierEnsemble(CXYString<wchar_t>& s) const;
  void RelativiseFichierEnsemble(wchar_t* psz) const;
  void DerelativiseFichierEnsemble(wchar_t* psz) const;
  void SetRepertoireEnsemble(const wchar_t* pszRepertoire, bool bAdapte);
  const wchar_t* pszGetRepertoire() const { return m_sRepertoire.pszGet(); }
  void Vide();

  // ---- Name lookups (flags 2, 4 and 32 on the element; 1 and 16 on sets).
  CInfoElementEnsemble* pclRechercheElementEx(const wchar_t* pszNom, int nFlags, CInfoEnsemble** ppTrouve = nullptr);
  CInfoElementEnsemble* pclRechercheElementParNomPhysique(const wchar_t* pszNom, int nFlags,
                                                          CInfoEnsemble** ppTrouve = nullptr);
  bool bRechercheElementParNomPhysique(const wchar_t* pszNom, int nFlags);
  bool bRechercheElementEx(const wchar_t* pszNom, int nFlags);
  bool bRechercheElementEx(const wchar_t* pszNom, unsigned* pnType, const wchar_t** ppszPhysique, int nFlags);
  // True when the element's physical name names pszPhysique, or "$pszPhysique$";
  // with no physical name given, when the element has none.
  bool bRechercheElementEx(const wchar_t* pszNom, const wchar_t* pszPhysique, int nFlags);
  u32 dwRechercheElementEx(const wchar_t* pszNom, int nFlags);
  const wchar_t* pszRechercheElementEx(const wchar_t* pszNom, int nFlags);
  bool bElementPublic(const wchar_t* pszNom, int nFlags);
  bool bElementRayeEx(const wchar_t* pszNom, int nFlags);
  void RayeElement(const wchar_t* pszNom, bool b);
  bool bDejaSauveEx(const wchar_t* pszNom, int nFlags);
  u64 qwGetIdElementEx(const wchar_t* pszNom, int nFlags);
  void SetIdElement(const wchar_t* pszNom, u64 qw);
  bool bRechercheIdentEx(const wchar_t* pszNom, u64* pqw, int nFlags);
  u32 dwGetCptEnregEx(const wchar_t* pszNom, int nFlags);
  u32 nGetTypePage(const wchar_t* pszNom);
  const wchar_t* pszRechercheNomLogiqueEx(const wchar_t* pszPhysique, unsigned* pnType, int nFlags);

  // ---- Identifier lookups.
  CInfoElementEnsemble* pclRechercheElementEx(u64 qwId, int nFlags, CInfoEnsemble* pclExclu,
                                              CInfoEnsemble** ppTrouve);
  const wchar_t* pszRechercheNomLogiqueEx(u64 qwId, unsigned* pnType, int nFlags, CInfoEnsemble* pclExclu);
  const wchar_t* pszRechercheNomLogiqueEx(u64 qwId, int nFlags) {
    return pszRechercheNomLogiqueEx(qwId, nullptr, nFlags, nullptr);
  }
  const wchar_t* pszRechercheNomLogiqueExParIdCompilation(u64 qwId, int nFlags);

  // ---- Walks.
  bool bParcourtElementEnsemble(IVisiteurElementEnsemble* pi, int nFlags, CInfoEnsemble* pclExclu);
  void GetListeNomLogiqueEx(ListeNoms* pListe, int nFlags, CInfoEnsemble* pclExclu);
  void GetListeNomPhysique(ListeNoms* pListe, int nFlags, CInfoEnsemble* pclExclu);
  void GetListeNomLogiqueType(ListeNoms* pListe, u32 nType, int nFlags, CInfoEnsemble* pclExclu);
  void GetListeNomLogiqueNonRayeEx(ListeNoms* pListe, u32 nType, int nFlags, CInfoEnsemble* pclExclu);
  int nNbElementEx(int nFlags, CInfoEnsemble* pclExclu);
  // New copies, owned by the caller.
  void GetTabInfoElementEnsemble(std::vector<CInfoElementEnsemble*>* pTab, int nFlags);
  void RenommeElementEx(const wchar_t* pszAncien, const wchar_t* pszNouveauLogique,
                        const wchar_t* pszNouveauPhysique);

  static const wchar_t* _pszGetMdpExec();
  static u64 s_qwGetGUID();
  // The language of a web language directory; 0 while the table of those
  // directories is not given (s_SetLangueDepuisRepertoire).
  static eLANGUE s_eLangueDepuisRepertoire(const wchar_t* pszEntree);
  static void s_SetLangueDepuisRepertoire(eLANGUE (*pfn)(const wchar_t*));

  CHashTableElementEnsemble& clTable() { return m_clTable; }

  std::vector<CTString> m_tabAutre;          // absolute paths
  std::vector<signed char> m_tabAutreDansBibli;
  CTString m_sRepertoire;
  CTString m_sRepertoirePrecedent;
  u8 m_bCharge = 0;
  u32 m_dwMotStocke = 0;
  bool m_bAncienEnregistrement = false;

 protected:
  CInfoElementEnsemble* __pclRechercheElement(bool bLogique, const wchar_t* pszNom, int nFlags,
                                              CInfoEnsemble** ppTrouve);
  // The walk of identifier lookups and of the walks: pfn receives each
  // element that the set scans, with its set; it answers 0 go on, 1 found
  // (stop, result), 2 stop this set's scan with nothing, 3 end everything.
  template <typename F>
  int __nParcours(int nFlags, CInfoEnsemble* pclExclu, bool bPremierSeul, F&& pfn, CInfoEnsemble** ppTrouve);
  void __RenommeElement(const wchar_t* pszAncien, const wchar_t* pszNouveauLogique,
                        const wchar_t* pszNouveauPhysique);
  bool __bAdapteNomPhysique(CTString& s) const;
  void __LibereTabInfoEnsembleFils();

  CHashTableElementEnsemble m_clTable;
  std::vector<CInfoEnsemble*> m_tabFils;
  CInfoEnsemble* m_pclParent;
  CEnsemble* m_pclOwner;
};

}  // namespace vj
