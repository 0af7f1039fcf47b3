// CVJLFile: the reader of one compiled library file (layout in FormatVJL.h,
// entries in CVJLIndex.h). Read only.
//
// A reader is created closed, opened once (from a path, at an offset inside
// a file, inside a library held in memory or on a given stream), used, closed
// after use when its close-after-use flag asks, reopened on demand by
// bReouvre before each element access, and destroyed by its owner.
//
// Opening reads the header area (xReadHeader), then, unless option 0x2,
// merges the patch libraries ("<name>.VJL.*" of the same GUID, the highest
// patch number first) and the translation library ("<name>.vjkt"). Every
// lookup asks the patches first, then the library itself. A patch candidate
// that cannot be read as a library is skipped and listed (tabGetIgnores):
// it never makes the main library fail.
//
// Errors: the b functions answer false and leave the reason in the file's
// error object (pclGetXError) unless they take an error object; the header
// reader throws, as every typed-file header reader does. User errors carry
// the machine's module information and the file's name.
//
// Threads: the first opening takes no lock (the reader is not shared yet).
// The reader's recursive mutex (clGetMutex) is held by the reopening, the
// close (after use or not), the lookups while they walk the index (this
// library's and, each under its own, its patches') and the load of one
// element part (reopened and read under one hold). An entry found stays
// valid until the reader is reopened on another build or destroyed;
// lookups by number (pclGetIndexFile(i)) take no lock.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CBlockAllocator.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/files/CVJFile.h"
#include "util/platform/CVJGUID.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"
#include "vm/library/CVJLIndex.h"
#include "vm/library/IVJLFile.h"
#include "vm/library/FormatVJL.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CSimpleBuffer;
class CXVJLElement;
class IVisiteurVJL;
class CVisiteVJL;
class CTableauDescComposant;
class CEltProjetFile;
class CAny;
class CContexteExecution;
struct STRechercheMultiple;
struct _stMyModuleInfo;
struct HINSTANCE__;

// The open request of bOuvreExecution.
struct STOuvreVJL {
  const wchar_t* pszNom = nullptr;
  u64 nOffset = 0;
  u32 nOptions = 0;
  CVJLFile* pclParent = nullptr;
  CVJLIndex* pclIndexParent = nullptr;
};

// A library whose entries another library's entries refer to.
struct CSousVJL {
  CVJLFile* pclVJL;
  u64 nIdBuild;  // the other library's build when it was resolved
};

// Loads a page library for a sub-library resolution. The library-file
// loader, which lives above the reader, installs it; without one a page
// entry is not resolved.
using PFN_pclChargeVJL = CVJLFile* (*)(const STOuvreVJL& st, CXError* pclErreur);

class CVJLFile : public IVJLFile, public CVJFile {
 public:
  // Open options.
  static constexpr u32 kOUVRE_SANS_VERROU = 0x1;
  static constexpr u32 kOUVRE_FICHIER_SEUL = 0x2;
  static constexpr u32 kOUVRE_UNE_TENTATIVE = 0x8;
  static constexpr u32 kOUVRE_OPTION_EXTRA = 0x10;
  static constexpr u32 kOUVRE_STREAM = 0x20000;

  // Kinds of libraries (nGetType).
  enum : int { TYPE_0 = 0, TYPE_1 = 1, TYPE_2 = 2 };

  // A patch candidate left aside, with the reason.
  struct STIgnore {
    CTString sChemin;
    unsigned int nErreur;  // the user error of the candidate (0 for a system failure)
    CTString sMessage;
  };

  CVJLFile();
  ~CVJLFile() override;

  // ---- Opening.
  bool bOpen(const wchar_t* pszNom, u64 nOffset);
  bool bOpenEx(const wchar_t* pszNom, u64 nOffset, u32 nOptions);
  bool bOuvreExecution(const STOuvreVJL& st);
  // A library embedded in another library held in memory.
  bool bOuvreVJL(CVJLFile* pclParent, u64 nOffset);
  // On a stream (its reference taken): the reader then shares it with its
  // element streams.
  bool vbOuvreStream(IXStream* piStream);
  // A library kept as a resource of a module, read through the module's
  // resource lookup (on a memory stream the reader owns). False, with the
  // reason in the file's error, when the module has no such resource.
  bool bOpenModule(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNomRessource,
                   unsigned int nNumero);
  // The same with this library's module information.
  bool bOpen(HINSTANCE__* hModule, const wchar_t* pszNomRessource, unsigned int nNumero);
  // Opens the library file for editing (read and write, not shared), its
  // patches and translations left aside.
  bool bOpenEdition(const wchar_t* pszNom);
  // Libraries stored inside an executable are not read on this platform.
  bool bOuvreEXE(const wchar_t* /*pszNom*/ = nullptr) { return false; }

  // ---- Closing and reopening.
  bool bReouvre(u32 nOptions, CXError* pclErreur);
  bool bReOuvreVolee();
  void Referme(u32 nOptions);
  void FermeVolee() { __Close(); }
  // Tells every open element stream that the library closes, then closes.
  void Close() override;
  void __FermeAccesElement();
  void Terminate();
  // 1 no translation file, 2 it cannot be opened, 3 another GUID or build,
  // 4 it matches or translation is not allowed.
  int eGetEtatTraduction();
  bool bVerifieRecherche(const CVJLFile* pcl) const;

  // ---- The header area (called by the typed-file opening; throws).
  void xReadHeader(i64* pnOffset) override;

  // ---- Header fields.
  u32 dwGetFormat() const { return m_nFormat; }
  u32 dwGetFlags() const { return m_nFlags; }
  u32 dwGetBuild() const { return m_nBuild; }
  u64 qwGetIdBuild() const { return m_nIdBuild; }
  int nGetType() const;
  bool bChangementVolee() const { return (m_nFlags & formatvjl::kFLAG_CHANGEMENT_VOLEE) != 0; }
  // The hot-change option cleared (a component integrated in a file of a
  // context that allows no hot change).
  void EffaceChangementVolee() { m_nFlags &= ~formatvjl::kFLAG_CHANGEMENT_VOLEE; }
  bool bExporteElement() const { return (m_nFlags & formatvjl::kFLAG_EXPORTE) != 0; }
  bool bContexteIndependant() const { return (m_nFlags & formatvjl::kFLAG_CONTEXTE_INDEPENDANT) != 0; }
  bool bAccepteGabarit() const { return (m_nFlags & formatvjl::kFLAG_GABARIT) != 0; }
  bool bContexteProjet() const { return (m_nFlags & formatvjl::kFLAG_CONTEXTE_PROJET) != 0; }
  bool AcceptePatch() const { return (m_nFlags & formatvjl::kFLAG_ACCEPTE_PATCH) != 0; }
  bool bProcedureStockee() const { return (m_nFlags & formatvjl::kFLAG_PROCEDURE_STOCKEE) != 0; }
  bool AccepteAnalyse() const { return (m_nFlags & formatvjl::kFLAG_ANALYSE) != 0; }
  bool bVJLPatch() const { return (m_nFlags & formatvjl::kFLAG_PATCH) != 0; }
  bool bCompatible64() const { return (m_nFlags & formatvjl::kFLAG_COMPATIBLE64) != 0; }
  bool vbTraduction() const { return (m_nFlags & formatvjl::kFLAG_TRADUCTION) != 0; }
  bool vbComposantGlobal() const { return (m_nFlags & formatvjl::kFLAG_COMPOSANT_GLOBAL) != 0; }
  bool vbSILOInactif() const { return (m_nFlags & formatvjl::kFLAG_SILO_INACTIF) != 0; }
  bool vbDependanceInitialisationClasseActif() const {
    return (m_nFlags & formatvjl::kFLAG_DEPENDANCE_CLASSE_INACTIVE) == 0;
  }
  const wchar_t* pszGetNomComposant() const { return m_sNomComposant.pszGet(); }
  const wchar_t* pszGetSociete() const { return m_sSociete.pszGet(); }
  const wchar_t* pszGetCopyright() const { return m_sCopyright.pszGet(); }
  const wchar_t* pszGetVersion() const { return m_sVersion.pszGet(); }
  const wchar_t* pszGetDescription() const { return m_sDescription.pszGet(); }
  const wchar_t* pszGetVersionCompatible() const { return m_sVersionCompatible.pszGet(); }
  const wchar_t* pszGetLibelle() const { return m_sLibelle.pszGet(); }
  u32 dwGetVersionInterne() const { return m_nVersionInterne; }
  const wchar_t* pszGetVersionVI() const { return m_szVersionVI; }
  u32 dwGetVersionDeploiement() const { return m_nVersionDeploiement; }
  u32 dwGetVersionDeploiementMinimale() const { return m_nVersionDeploiementMinimale; }
  u32 dwGetNumeroPatch() const { return m_nNumeroPatch; }
  const CVJGUID& vclGetGUID() const { return m_clGUID; }
  // The GUID as 32 hexadecimal digits: an 8-bit string in code page 1252
  // with bAnsi, else a wide string.
  void RemplitGUID(CAny* pclValeur, bool bAnsi) const;
  // A text as a dynamic value: an 8-bit string (code page 1252) with bAnsi,
  // else a wide string.
  static void s_RemplitTexte(CAny* pclValeur, const wchar_t* psz, bool bAnsi);
  u32 dwGetCodeProduit() const { return m_nCodeProduit; }
  bool bMCU() const { return (m_nFlagsMCU & 1) != 0; }
  bool bMCUSuggestion() const { return (m_nFlagsMCU & 2) != 0; }
  const wchar_t* pszGetMCUEmail() const { return m_sMCUEmail.pszGet(); }
  const wchar_t* pszGetAdresseMail() const { return m_sAdresseMail.pszGet(); }
  const wchar_t* pszGetSiteInternet() const { return m_sSiteInternet.pszGet(); }
  const wchar_t* pszGetCheminCC() const { return m_sCheminCC.pszGet(); }
  const wchar_t* pszGetNomProjet() const { return m_sNomProjet.pszGet(); }
  int veGetLanguePrincipale() const { return m_nLanguePrincipale; }
  int nGetNbLangue() const { return static_cast<int>(m_tabLangues.size()); }
  u32 eGetLangue(int i) const { return m_tabLangues[static_cast<std::size_t>(i)]; }
  const wchar_t* vpszGetEtiquetteGDS() const { return m_sEtiquetteGDS.pszGet(); }
  const CCompatAnsiUnicode& clGetCompatAnsiUnicode() const { return m_clCompat; }
  u32 dwGetFlagsTelemetrie() const { return m_nFlagsTelemetrie; }
  static u32 dwGetVersionDeploiementCourant() { return formatvjl::kVERSION_DEPLOIEMENT; }
  static u32 dwGetVersionDeploiementCourantCompatible() { return formatvjl::kVERSION_DEPLOIEMENT_COMPATIBLE; }
  // -1 when the offset read from the file passes what a position holds.
  i64 oGetOffsetBlocCode() const { return s_oDepuisBase(m_oFinEntete, m_oBlocCode); }
  i64 oGetBaseDonnees() const { return m_oBaseDonnees; }
  const wchar_t* pszGetNomFichier() const { return m_sNomFichier.pszGet(); }
  // The reader's copies only.
  void SetSociete(const wchar_t* psz) { m_sSociete = psz; }
  void SetVersionCompatible(const wchar_t* psz) { m_sVersionCompatible = psz; }
  void SetCheminCC(const wchar_t* psz) { m_sCheminCC = psz; }
  void vSetEtiquetteGDS(const wchar_t* psz) { m_sEtiquetteGDS = psz; }
  void SetCodeProduit(u32 n) { m_nCodeProduit = n; }
  void SetContexteIndependant(bool b) { __Flag(formatvjl::kFLAG_CONTEXTE_INDEPENDANT, b); }
  void ExporteElement(bool b) { __Flag(formatvjl::kFLAG_EXPORTE, b); }
  void vDesactiveSILO() { __Flag(formatvjl::kFLAG_SILO_INACTIF, true); }
  void AccepteGabarit(bool b) { __Flag(formatvjl::kFLAG_GABARIT, b); }
  void AutoriseTraduction(bool b) { __Flag(formatvjl::kFLAG_TRADUCTION, b); }
  void SetVJLIntegre(bool b) { __Flag(formatvjl::kFLAG_INTEGRE, b); }
  void SetContexteProjet(bool b) { __Flag(formatvjl::kFLAG_CONTEXTE_PROJET, b); }
  void SetProcedureStockee(bool b) { __Flag(formatvjl::kFLAG_PROCEDURE_STOCKEE, b); }
  void VJLPatch(bool b) { __Flag(formatvjl::kFLAG_PATCH, b); }
  void SetCompatible64(bool b) { __Flag(formatvjl::kFLAG_COMPATIBLE64, b); }
  void vSetComposantGlobal(bool b) { __Flag(formatvjl::kFLAG_COMPOSANT_GLOBAL, b); }
  void SetGUID(const CVJGUID& clGUID) { m_clGUID = clGUID; }
  void vDependanceInitialisationClasse() { __Flag(formatvjl::kFLAG_DEPENDANCE_CLASSE_INACTIVE, true); }
  // The dynamic page mode: true sets bit 17 and clears bit 18, false sets
  // both; bit 18 clear is an autonomous page.
  void SetPageAKP_OBSOLETE(bool b) {
    __Flag(formatvjl::kFLAG_PAGE_AKP, true);
    __Flag(formatvjl::kFLAG_PAGE_AKP_LIEE, !b);
  }
  bool bPageAKPAutonome() const { return (m_nFlags & formatvjl::kFLAG_PAGE_AKP_LIEE) == 0; }
  bool vbPageAKPAccueil() const { return (m_nFlags & formatvjl::kFLAG_PAGE_AKP_ACCUEIL) != 0; }
  bool AccepteDebogage_INUTILISE() const { return (m_nFlags & formatvjl::kFLAG_DEBOGAGE) != 0; }
  void SetVersion(const wchar_t* psz) { m_sVersion = psz; }
  void SetAdresseMail(const wchar_t* psz) { m_sAdresseMail = psz; }
  void SetNomProjet(const wchar_t* psz) { m_sNomProjet = psz; }
  void SetInfoNET(const wchar_t* psz1, const wchar_t* psz2) {
    m_sInfoNET1 = psz1;
    m_sInfoNET2 = psz2;
  }
  void SetLanguePrincipale(int nLangue) { m_nLanguePrincipale = nLangue; }
  void vSetCompatAnsiUnicode(const CCompatAnsiUnicode& cl) { m_clCompat = cl; }
  static int nGetCompatSince() { return 4; }
  // This runtime's version-information text (the value part of a marker
  // that the build fills in).
  static const wchar_t* pszGetVersionVICourant();

  // ---- Entries (accessors of an entry as the reader sees it).
  const wchar_t* pszGetNomLogique(const CVJLIndex* p) const override { return p->pszGetNomLogique(); }
  const wchar_t* pszGetNomPhysique(const CVJLIndex* p) const override { return p->pszGetNomPhysique(); }
  u32 eGetType(const CVJLIndex* p) const override { return p->eGetType(); }
  u32 eGetFlag(const CVJLIndex* p) const override { return p->eGetFlag(); }
  int nGetNbElement() const { return static_cast<int>(m_tabIndex.size()); }
  CVJLIndex* pclGetIndexFile(int i) const;
  CVJLIndex* pclGetIndexProjet() const { return m_pclProjet; }
  CVJLIndex* pclGetSlotType(u32 nType) const;
  CVJLIndex* pclGetPremierElement() const { return m_pclPremier; }
  u32 dwGetTaille(const CVJLIndex* p) const override { return dwGetTailleML(p, 0); }
  using CVJFile::oGetOffset;  // the file's own position stays reachable
  i64 oGetOffset(const CVJLIndex* p) const override { return oGetOffsetML(p, 0); }
  u32 dwGetTailleML(const CVJLIndex* p, int i) const override;
  i64 oGetOffsetML(const CVJLIndex* p, int i) const override;
  // The data base plus an offset read from the file; -1, which no reader
  // takes, when the sum passes what a file position holds.
  static i64 s_oDepuisBase(i64 oBase, u64 nOffset);
  u32 dwGetTailleRessource(const CVJLIndex* p, int i) const override;
  i64 oGetOffsetRessource(const CVJLIndex* p, int i) const override;
  u32 dwGetTailleCode(const CVJLIndex* p) const override { return p->m_nTailleCode; }
  i64 oGetOffsetCode(const CVJLIndex* p) const override { return s_oDepuisBase(m_oBaseDonnees, p->m_oCode); }
  u32 dwGetTailleDesc(const CVJLIndex* p) const override { return p->m_nTailleDesc; }
  i64 oGetOffsetDesc(const CVJLIndex* p) const override { return s_oDepuisBase(m_oBaseDonnees, p->m_oDesc); }
  int vnGetNbPartieRessource(const CVJLIndex* p) const override { return static_cast<int>(p->m_nNbRessource); }
  u32 dwGetVersionElement(const CVJLIndex* p) const override { return p->m_nVersionElement; }
  u32 vdwGetTailleTotal(const CVJLIndex* p) const override { return p->dwGetTailleTotal(); }
  u32 vdwGetTailleRessourceTotal(const CVJLIndex* p) const override { return p->dwGetTailleRessourceTotal(); }
  // From the entry's external information; 0 or the empty text without.
  u32 veGetTypeNomPhysiqueExecution(const CVJLIndex* p) const override {
    return p->m_pclInfoExterne != nullptr ? p->m_pclInfoExterne->m_eTypeNomPhysiqueExecution : 0;
  }
  const wchar_t* vpszGetNomPhysiqueExecution(const CVJLIndex* p) const override {
    return p->m_pclInfoExterne != nullptr ? p->m_pclInfoExterne->m_sNomPhysiqueExecution.pszGet() : L"";
  }
  u32 veGetTypeNomPhysiqueExtraction(const CVJLIndex* p) const override {
    return p->m_pclInfoExterne != nullptr ? p->m_pclInfoExterne->m_eTypeNomPhysiqueExtraction : 0;
  }
  const wchar_t* vpszGetNomPhysiqueExtraction(const CVJLIndex* p) const override {
    return p->m_pclInfoExterne != nullptr ? p->m_pclInfoExterne->m_sNomPhysiqueExtraction.pszGet() : L"";
  }

  // ---- Creation: this reader is read-only. Each creation answers false or
  // none; the block setters do nothing.
  bool bStartCreateVJL(const wchar_t*) override { return false; }
  bool bEndCreateVJL() override { return false; }
  bool bAddBlocCode(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool bAjouteBlocCode(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool vbAjouteBlocCode(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool bAjouteBlocDesc(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool vbAjouteBlocDesc(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool bAjouteSignatureMAJ(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool vbAjouteSignatureMAJ(CVJLIndex*, const CSimpleBuffer*) override { return false; }
  bool bForceIdRessourceElementComplet(CVJLIndex*, u64) override { return false; }
  CVJLIndex* bAddSimpleBuffer(const wchar_t*, const wchar_t*, u32, const CSimpleBuffer*) override { return nullptr; }
  CVJLIndex* vbAddSimpleBuffer(const wchar_t*, const wchar_t*, u32, const CSimpleBuffer*) override { return nullptr; }
  CVJLIndex* bAddSimpleBufferML(const wchar_t*, const wchar_t*, u32, const CSimpleBuffer*, u32) override {
    return nullptr;
  }
  CVJLIndex* vbAddSimpleBufferML(const wchar_t*, const wchar_t*, u32, const CSimpleBuffer*, u32) override {
    return nullptr;
  }
  CVJLIndex* bAddVJFile(const wchar_t*, const wchar_t*, u32) override { return nullptr; }
  bool bAddRessourceML(CVJLIndex*, const CSimpleBuffer*, u32) override { return false; }
  bool vbAddRessourceML(CVJLIndex*, const CSimpleBuffer*, u32) override { return false; }
  CVJLIndex* vbAjouteElementExterne(const wchar_t*, const wchar_t*, u32) override { return nullptr; }
  bool vbDecritExtractionElement(CVJLIndex*, const CInfoExterne&) override { return false; }
  bool vbChangeModeVerifDoublonDependance(bool) override { return false; }
  bool bDebutCreationComposant(const wchar_t*) override { return false; }
  bool bDebutCreationPageAKP(const wchar_t*) override { return false; }
  bool bDebutCreationPageAKL(const wchar_t*) override { return false; }
  bool bSetBufferProjet(const CSimpleBuffer*) override { return false; }
  bool bAjouteFichierHTM_OBSOLETE(const wchar_t*, u32) override { return false; }
  bool vbAjouteFichierHTM_OBSOLETE(const wchar_t*, u32) override { return false; }
  IVJLFile* piConstruitTraduction(const wchar_t*) override { return nullptr; }
  void SetBufferDLL(const CVJBuffer&) override {}
  void vSetBufferLink(const CVJBuffer&) override {}
  void SetBufferComposant(const CVJBuffer&) override {}
  void SetMCU(u32, const wchar_t*) override {}
  void SetInformationEditeur(const CSimpleBuffer*) override {}
  void vSetInformationEditeur(const CSimpleBuffer*) override {}
  void vElementAccessible(CVJLIndex*, bool) override {}
  void AutoriseTraductionElement(CVJLIndex*, bool) override {}
  void vElementVisible(CVJLIndex*, bool) override {}

  // ---- Lookups (patches first, then this library).
  CVJLIndex* pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszEnsemble);
  CVJLIndex* pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszFichier,
                         const wchar_t* pszEnsemble, u32 nType, int nStockage);
  CVJLIndex* pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszFichier,
                         const wchar_t* pszEnsemble, int nStockage);
  CVJLIndex* pclGetIndexFileEnsemble(const wchar_t* pszLogique, const wchar_t* pszPhysique,
                                     const wchar_t* pszEnsemble, u32 nType);
  CVJLIndex* pclGetIndexFileType(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType) {
    return pclGetIndexFileEnsemble(pszLogique, pszPhysique, nullptr, nType);
  }
  CVJLIndex* pclGetIndexFile(const wchar_t* pszLogique, const wchar_t* pszPhysique) {
    return pclGetIndex(pszLogique, pszPhysique, nullptr);
  }
  CVJLIndex* pclGetIndexComposantIntegre(const wchar_t* pszNom) const;
  CVJLIndex* __pclGetIndexCode(const wchar_t* pszNom, u32 nType) const;
  CVJLIndex* pclGetIndexRes(u64 nIdentifiant);
  CVJLIndex* pclGetIndexRes(const wchar_t* pszNom, const wchar_t* pszFichier);
  // For a request of a kind with one element per library (9, 10, 0xD0003
  // to 0xD0006): this library's element of that kind, when it has one, is
  // added to the request's collection. Other kinds add nothing.
  void RechercheElementMultiple(CContexteExecution* pclContexte, STRechercheMultiple* pstRecherche);
  // The enumerator receives (logical name, type, 1) for each entry, after
  // the walk (the names are copies: the enumerator runs without the lock).
  template <class F>
  void ParcourtElement(F&& fEnumerateur, const wchar_t* pszEnsemble, u32 nType, u32 nOptions);
  CVJLIndex* __pclGetIndexSmart(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszFichier,
                                const wchar_t* pszEnsemble, u32 nType, int nStockage);
  CVJLIndex* __pclGetIndexPhysique(const wchar_t* pszPhysique, const wchar_t* pszFichier, int nStockage);

  // ---- Element parts (false on failure, the reason in the file's error).
  bool bGetExecutionElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptionsFermeture, u32 nLangue,
                            u32* pnLangueLue);
  bool bGetSimpleBuffer(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nLangue) {
    return bGetExecutionElement(p, pclBuffer, 0, nLangue, nullptr);
  }
  bool bGetCodeElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptionsFermeture);
  bool bGetBufferCode(CVJLIndex* p, CSimpleBuffer* pclBuffer) { return bGetCodeElement(p, pclBuffer, 0); }
  bool bGetDescriptionElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptionsFermeture);
  bool bGetBufferDesc(CVJLIndex* p, CSimpleBuffer* pclBuffer) { return bGetDescriptionElement(p, pclBuffer, 0); }
  bool bGetSignatureMAJElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptionsFermeture);
  bool bGetSignatureMAJ(CVJLIndex* p, CSimpleBuffer* pclBuffer) { return bGetSignatureMAJElement(p, pclBuffer, 0); }
  bool bGetRessourceElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptionsFermeture, u32 nLangue,
                            CXError* pclErreur);
  bool bGetSimpleBufferRessource(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nLangue) {
    return bGetRessourceElement(p, pclBuffer, 0, nLangue, nullptr);
  }
  bool bVerifieElement(CVJLIndex* p);
  int nGetIndexLangue(CVJLIndex* p, u32 nLangue);
  int nGetIndexRessource(CVJLIndex* p, u32 nLangue);
  int __nGetLangue(u32 nLangue) const;

  // ---- Blocks of the version block.
  bool bGetBufferProjet(CSimpleBuffer* pclBuffer);
  bool bGetBufferTelemetrie(CVJBufferMark* pclBuffer);
  // Sets the two telemetry texts and flags, and writes the buffer (coded
  // first when it is not) to the writer's file at its append position: the
  // telemetry block then lies there and the position moves past it. False,
  // the writer file's error (none when it has no stream) in the file's
  // error, when it cannot be written.
  bool vbActiveTelemetrie(const wchar_t* psz1, const wchar_t* psz2, u32 nFlags, CVJBufferMark& clBuffer);
  // The second file object, used only for the telemetry block, and its
  // append position.
  CXFile& clGetFichierEcriture() { return m_clFichierEcriture; }
  u64 oGetPositionAjout() const { return m_oAjout; }
  void SetPositionAjout(u64 o) { m_oAjout = o; }
  u64 oGetTelemetrie() const { return m_oTelemetrie; }
  u32 dwGetTailleTelemetrie() const { return m_nTailleTelemetrie; }
  const wchar_t* pszGetTelemetrie1() const { return m_sTelemetrie1.pszGet(); }
  const wchar_t* pszGetTelemetrie2() const { return m_sTelemetrie2.pszGet(); }
  void GetBufferDLL(CVJBuffer* pclBuffer);
  void GetBufferLink(CVJBuffer* pclBuffer);
  // The used-component description block, as stored.
  CVJBuffer& clGetBufferComposant() { return m_clBufferComposant; }

  // ---- Element streams.
  // A stream over an element (language part 0), or over a whole external
  // file when pszCheminExterne is not empty. Reference count 1.
  CXVJLElement* pclGetElementVJL(CVJLIndex* p, const wchar_t* pszCheminExterne);
  // The streams the reader still keeps open.
  u32 nGetNbElementsOuverts() const;
  CEltProjetFile* pclOuvreEltProjetFile(CVJLIndex* p, CXError* pclErreur);

  // ---- Visitors: 2 when the visitor stopped the walk, else 0.
  int vnParcourtElement(IVisiteurVJL* piVisiteur);
  // The component libraries a walk went through already.
  class CParcoursVJL {
   public:
    CParcoursVJL() { m_tabChemins.reserve(10); }
    // False when the path is listed already (compared ignoring case and
    // accents, newest first); else it is listed and the answer is true.
    bool bTraiteComposant(const wchar_t* pszChemin);

    // Integrated components nest inside one another, each opened (a file
    // and a frame of the walk) while those inside it are walked: a damaged
    // or crafted file of many nested components would exhaust the stack or
    // the process's files. Components deeper than this are not walked, as
    // one that does not open.
    static constexpr int kPROFONDEUR_INTEGRES_MAX = 32;
    int m_nProfondeurIntegres = 0;

   private:
    std::vector<CTString> m_tabChemins;
  };

  // ---- Sub-libraries and translations.
  CVJLIndex* pclChargeSousVJL(CVJLIndex* p, CVJLFile** ppclVJL);
  static void s_SetChargeurSousVJL(PFN_pclChargeVJL pfn) { ms_pfnChargeVJL = pfn; }
  int nGetNbPatch() const { return static_cast<int>(m_tabPatch.size()); }
  CVJLFile* pclGetPatch(int i) const { return m_tabPatch[static_cast<std::size_t>(i)]; }
  int nGetNbTraduction() const { return static_cast<int>(m_tabTraduction.size()); }
  CVJLFile* pclGetTraduction(int i) const { return m_tabTraduction[static_cast<std::size_t>(i)]; }
  const std::vector<STIgnore>& tabGetIgnores() const { return m_tabIgnores; }
  bool bGetFermeApresUsage() const { return m_bFermeApresUsage; }
  // The word the library-file loader stores in a reader it opens.
  u32 dwGetMotChargeur() const { return m_nMotChargeur; }
  void SetMotChargeur(u32 n) { m_nMotChargeur = n; }
  // The editor information (offset and size from the version block, and
  // the buffer that receives it); every close clears them.
  u32 dwGetTailleInformationEditeur() const { return m_nTailleEditeur; }
  CVJBuffer& clGetInformationEditeur() { return m_clInformationEditeur; }

  // ---- The entries' allocator.
  void* pAlloue(unsigned long n);
  CXError* pclErreurFichier() const { return pclGetXError(); }
  // The close-after-use decision (options 0x1, 0x2), then the close when set.
  void __DecisionFermeture(u32 nOptions);
  std::recursive_mutex& clGetMutex() { return m_clMutex; }

  // Whether a patch of this library (for visitors and finders).
  struct STParcours;

 private:
  friend class CGetIndexBase;
  friend class CXVJLElement;
  friend class CVisiteElementVJL;

  bool __bOuvreInterne(const wchar_t* pszNom, u32 nOptions);
  void __Close();
  // The version block and the index block at the buffer's cursor (the
  // x forms throw the buffer's or the file's error; the b forms answer
  // false, the reason in the file's error).
  void __xDeserialiseInfoVersion(CVJBufferMark& cl);
  bool __bDeserialiseInfoVersion(CVJBufferMark& cl);
  void _xDeserialiseIndex(CVJBufferMark& cl, bool bRelu);
  bool _bDeserialiseIndex(CVJBufferMark& cl, bool bRelu);
  void __VideIndex();
  void __VidePatchTraduction();
  bool __bCherchePatch(u32 nOptions);
  bool __bChercheTraduction(u32 nOptions);
  bool __bAjouteTraduction(CVJLFile* pcl);
  void __FusionnePatchs();
  [[noreturn]] void __xErreurUtilisateur(unsigned int nErreur, const wchar_t* pszDebug);
  // Throws the read error when a part of an entry stored here lies beyond
  // the end of the file.
  void __xVerifieParties() const;
  void __xVerifieReste(u64 nPosition, u64 n) const;
  bool __bLitPartie(CVJLFile* pclLecteur, i64 oPartie, u32 nTaille, bool bPacke, bool bCrypte,
                    CSimpleBuffer* pclBuffer);
  void __Flag(u32 n, bool b) { m_nFlags = b ? (m_nFlags | n) : (m_nFlags & ~n); }
  void __ViderCache();
  void __VideSousVJL();
  int __nParcourtElement(CParcoursVJL& clParcours, IVisiteurVJL* pi, int nType, const wchar_t* pszNom,
                         CVisiteVJL* pclParent);
  int __nParcourtSousElement(IVisiteurVJL* pi, CVisiteVJL* pclVisite, u32 nOptions);

  // Header fields.
  u32 m_nFormat = formatvjl::kFORMAT_DEFAUT;
  u32 m_nFlags = 0;
  u32 m_nBuild = formatvjl::kBUILD_DEFAUT;
  CTString m_sNomComposant, m_sSociete, m_sCopyright, m_sVersion, m_sDescription;
  CVJBuffer m_clBufferDLL;
  CVJBuffer m_clBufferComposant;
  CTString m_sVersionCompatible, m_sLibelle;
  u32 m_nVersionInterne = 0;
  u64 m_nIdBuild = 0;
  wchar_t m_szVersionVI[formatvjl::kTAILLE_VERSION_VI + 1] = {};
  u32 m_nVersionDeploiement = 0;
  u32 m_nVersionDeploiementMinimale = 0;
  u32 m_nNumeroPatch = 0;
  CVJGUID m_clGUID;
  u32 m_nCodeProduit = 0;
  u32 m_nFlagsMCU = 0;
  CTString m_sMCUEmail;
  u16 m_awValeurs52[3] = {};
  u32 m_nTailleEditeur = 0;
  u64 m_oEditeur = 0;
  CVJBuffer m_clInformationEditeur;
  u64 m_oProjet = 0;
  u32 m_nTailleProjet = 0;
  CTString m_sAdresseMail, m_sSiteInternet, m_sCheminCC, m_sInfoNET1, m_sInfoNET2, m_sNomProjet;
  int m_nLanguePrincipale = -1;
  std::vector<u32> m_tabLangues;
  CTString m_sEtiquetteGDS;
  u32 m_nVersionNET = 0;
  CCompatAnsiUnicode m_clCompat;
  CVJBuffer m_clBufferLink;
  CTString m_sTelemetrie1, m_sTelemetrie2;
  u32 m_nFlagsTelemetrie = 0;
  u64 m_oTelemetrie = 0;
  u32 m_nTailleTelemetrie = 0;
  CXFile m_clFichierEcriture;  // no stream unless a writer gives one
  u64 m_oAjout = 0;            // the writer's append position
  u64 m_oBlocCode = 0;

  // Positions.
  i64 m_oBase = 0;         // where the library starts, then the end of the header area
  i64 m_oOuverture = 0;    // the offset given at opening
  i64 m_oBaseDonnees = 0;
  i64 m_oFinEntete = 0;
  CTString m_sNomFichier;

  // Entries.
  CBlockAllocator<4096, 8> m_clAllocateur;
  std::vector<CVJLIndex*> m_tabIndex;
  CVJLIndex* m_pclProjet = nullptr;
  CVJLIndex* m_apclSlots[formatvjl::kNB_SLOTS_TYPE] = {};
  CVJLIndex* m_pclPremier = nullptr;
  CTemplateHashTableNomLogique<const wchar_t*, CVJLIndex*> m_clNoms{7};
  CTemplateHashTableNomLogique<const wchar_t*, CVJLIndex*> m_clCachePhysique{7};
  std::vector<wchar_t*> m_tabClesCache;  // the cache's own copies of its keys
  std::mutex m_clMutexCache;             // the cache's and its keys'

  // Related libraries.
  std::vector<CVJLFile*> m_tabPatch;  // decreasing patch numbers
  std::vector<CVJLFile*> m_tabTraduction;
  std::vector<CSousVJL*> m_tabSousVJL;
  std::mutex m_clMutexSousVJL;  // the table's and the entries' resolutions (nothing loaded under it)
  std::vector<STIgnore> m_tabIgnores;
  CVJLFile* m_pclParent = nullptr;
  CVJLIndex* m_pclIndexParent = nullptr;
  CZList m_clElements;  // the open element streams

  bool m_bFermeApresUsage = false;
  bool m_bSurStream = false;
  bool m_bOptionExtra = false;
  u64 m_nIdBuildGarde = formatvjl::kID_BUILD_AUCUN;
  u32 m_nMotChargeur = 0;
  mutable std::recursive_mutex m_clMutex;

  static PFN_pclChargeVJL ms_pfnChargeVJL;
};

template <class F>
void CVJLFile::ParcourtElement(F&& fEnumerateur, const wchar_t* pszEnsemble, u32 nType, u32 nOptions) {
  // The names are copied under the lock and handed to the enumerator after
  // it: the enumerator may run any code (an external caller's), which must
  // not run under the reader's lock.
  std::vector<std::pair<CTString, u32>> tabNoms;
  auto fUn = [&](CVJLFile* pcl) {
    for (CVJLIndex* p : pcl->m_tabIndex) {
      if (p->bCachee() || p->m_nType != nType) continue;
      const bool bSansEnsemble = pszEnsemble == nullptr || pszEnsemble[0] == 0;
      if (bSansEnsemble ? p->m_pszEnsemble[0] != 0 : STR_nCompareW(p->m_pszEnsemble, pszEnsemble, 3) != 0) {
        continue;
      }
      if ((nOptions & 1) != 0 && (p->m_nFlags & formatvjl::kENTREE_ENUMEREE) == 0) continue;
      tabNoms.emplace_back(CTString(p->m_pszNomLogique), p->m_nType);
    }
  };
  {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    for (CVJLFile* pcl : m_tabPatch) {
      const std::lock_guard<std::recursive_mutex> clVerrouPatch(pcl->m_clMutex);
      fUn(pcl);
    }
    fUn(this);
  }
  for (const auto& [sNom, n] : tabNoms) fEnumerateur(sNom.pszGet(), n, 1);
}

}  // namespace vj
