// CInfoProjet: the project description: the project's element set with
// the settings of the compiled project that the machine reads from the
// project's library file (first window, data directories, languages,
// user-rights settings, components, message files, target platforms,
// display and web options, stored blocks for other components).
//
// The record follows the set's part and its common part (FormatProjet.h,
// CInfoEnsembleCommunPrj.h); CInfoProjet.cpp lists its items with the
// versions that carry them, CInfoProjetAncien.cpp the older layout (below
// 317), CInfoProjetTables.cpp the tables and the queries on them.
//
// Filled once on the thread that starts the application, then only read.
// One reference count (the set's): IInfoProjet::dwRelease gives back a
// reference of the same count.
#pragma once

#include <memory>
#include <vector>

#include "include/IInfoProjet.h"
#include "include/IInfoSaaS.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/CTStringPL.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/project/CInfoLangue.h"
#include "vm/project/CPlateforme.h"
#include "vm/startup/CTabInfoVJM.h"

namespace vj {

struct STKLAppel;

struct STParamAnimFen {
  u32 n[6] = {0, 0, 0, 0, 1, 1};
};

struct STAideNouveaute {
  CTString sNom;
  u32 eLangue = 0;
};

// One target platform of the project and the first window it opens.
struct CPlateformeInfoExec {
  CPlateformeInfoExec() = default;
  CPlateformeInfoExec(const CPlateformeInfoExec&) = delete;
  CPlateformeInfoExec& operator=(const CPlateformeInfoExec&) = delete;
  ~CPlateformeInfoExec() {
    if (m_pclPlateforme != nullptr) m_pclPlateforme->dwRelease();
  }
  CPlateforme* m_pclPlateforme = nullptr;  // one reference; null for a kind without class
  CTString m_sPremiereFenetre;
  CTString m_sComposantPremiereFenetre;
};

// A record of the internal component table.
struct STComposantInterne {
  CTString sNom;
  CTString sFichier;
  u32 nDrapeau = 1;
  u32 nPartage = 0;
};

class CInfoSaaS final : public IInfoSaaS {
 public:
  int vnGetVersionIInfoSaaS() const override { return 1; }
  int veGetModeSaaS() const override { return static_cast<int>(m_nMode); }
  // One marked section: u32 version; u32 mode; version >= 2: string.
  void Deserialise(CVJBuffer& cl);
  void Serialise(CVJBuffer& cl) const;
  u32 m_nMode = 0;
  CTString m_sTexte;
};

class CPolitiqueConfidentialite : public CPolitiqueConfidentialiteBase {
 public:
  // One marked section: u32 version; u32 kind; multilingual text; version
  // above 0: string.
  void Deserialise(CVJBuffer& cl);
  CTStringPL m_clTexte;
};

// The project's language descriptions, with a count of their own.
class CTabInfoLangue final : public CVJUnknown {
 public:
  ~CTabInfoLangue() override { Vide(); }
  void Vide() {
    for (CInfoLangue* p : m_tab) p->Release();
    m_tab.clear();
  }
  std::vector<CInfoLangue*> m_tab;  // one reference each
};

class CInfoProjet final : public CInfoEnsembleCommunPrj, public IInfoProjet {
 public:
  static constexpr int kPRODUIT_BUREAU = 0;
  static constexpr int kPRODUIT_MOBILE = 6;
  static constexpr int kPRODUIT_SITE = 30;

  CInfoProjet(int nProduit, CEnsemble* pclOwner);
  ~CInfoProjet() override;

  bool vbInit(const wchar_t* pszNom) override;
  // Reads the description; false only when the set's loader refuses the
  // buffer (its error filled). A damaged record throws the machine's error;
  // what was read before stays.
  bool vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int eType) override;
  // The record below version 317; always true.
  bool bChargeObsolete(CVJBuffer& cl, u16 nVersion, CXError* pclErreur, const wchar_t* pszNom);
  bool _vbIsElementImportable(u32 nType) override { return nType != 6; }

  // ---- IInfoProjet
  u32 dwRelease() override { return CInfoEnsembleCommunPrj::dwRelease(); }
  int vnGetVersion() override { return 32; }
  bool vbEncodeHTMLUTF8() override { return (m_nJeuOptions & 0x80) != 0; }
  bool vbGetHCreationAutoActive() override { return s_bFlag(m_bCreationAutoFichiers); }
  const CSimpleBuffer* vpclGetBufferAnimationChamp_OBSOLETE() override { return vpclGetBufferAnimationChamp(0); }
  const CSimpleBuffer* vpclGetBufferMenuFAA(int nProduit) override;
  IPlateforme* vpiGetPlateformeCourante() override;
  bool vbAppliquerAmbianceSurMessageBox() override { return s_bFlag(m_bAmbianceMessageBox); }
  IPlateforme* vpiGetPlateforme(u64 qwId) override;
  const wchar_t* vpszGetPalette() override { return m_sPalette.pszGet(); }
  bool vbAppliquerGabaritSurApercu() override { return s_bFlag(m_bGabaritApercu); }
  bool vbIsFenetrePRN(const wchar_t* pszNom) override { return s_bIsFenetrePRN(pszNom, nullptr); }
  bool vbChangementLangueImmediat() override { return s_bFlag(m_bChangementLangueImmediat); }
  bool vbAppliquerGabaritSurTKX() override { return s_bFlag(m_bGabaritTKX); }
  bool vbIsFenetreTKX(const wchar_t* pszNom) override;
  const CPolitiqueConfidentialiteBase& rstGetPolitiqueConfidentialite_OBSOLETE() override { return m_clPolitique; }
  const std::vector<u32>& vclGetTabLangue() override { return m_tabLangues; }
  eLANGUE veGetLangue() override { return static_cast<eLANGUE>(m_eLangue); }
  bool vbLangueAutomatique() override { return s_bFlag(m_bLangueAutomatique); }
  bool vbModeTKXCompatible() override { return s_bFlag(m_stTessaro.nModeCompatible); }
  bool vbCacheImageAKP() override { return s_bFlag(m_bCacheImageAKP); }
  const wchar_t* vpszGetPageIndexVersion18() override;
  bool vbGetCheminFichierGenerationHTML(const wchar_t* pszNom, CTStringPL* pclChemin, CTStringPL* pclNomCourt) override;
  const STTessaroUtilisateur& vrstGetTessaroUtilisateurConst() override { return m_stTessaro; }
  bool vbMaintenirVJSessionOuverte() override { return s_bFlag(m_bMaintenirSession); }
  bool vbGetModeCompat18Accueil() override { return s_bFlag(m_bCompat18Accueil); }
  int veGetExtensionPagesStatiques() override { return static_cast<int>(m_eExtensionPagesStatiques); }
  const wchar_t* vpszGetExtHTML() override { return m_eExtensionPagesStatiques == 1 ? L".htm" : L".html"; }
  bool vbInterditModificationDynamiqueIHM() override { return m_bModificationDynamiqueIHM == 0; }
  IInfoComposant* vpiGetInfoComposant(const wchar_t* pszNom) override;
  bool vbGetAssistanceAutoQBActive() override { return s_bFlag(m_bAssistanceAutoQB); }
  const wchar_t* vpszGetIdGoogleMapsAPI() override { return m_sIdGoogleMaps.pszGet(); }
  const CSimpleBuffer* vpclGetBufferAnimationChamp(int nProduit) override;
  int vnGetIdConfiguration() override { return m_nIdConfiguration; }
  void* vpiGetGestionPolicePerso() override { return nullptr; }
  int veGetThemeSystemeAndroid() override { return static_cast<int>(m_eThemeAndroid); }
  IInfoSaaS* vpiGetInfoSaaS() override { return &m_clSaaS; }
  bool vbNationAutomatique() override { return s_bFlag(m_bNationAutomatique); }
  int veGetFlagEditionAExec() override { return static_cast<int>(m_eEditionAExec); }
  bool vbGetUniteMultiplateforme() override { return s_bFlag(m_bUniteMultiplateforme); }

  // ---- Components (CInfoProjetTables.cpp)
  bool bAjouteComposant(const wchar_t* pszNom, const wchar_t* pszVJI, const wchar_t* pszTroisieme,
                        const wchar_t* pszVJK, u32 nModeLancement, u32 nValeur2, const wchar_t* pszTexteE,
                        const wchar_t* pszTexteF, u64 qwId, int nIndice, bool bDrapeau1, bool bDrapeau2);
  // The same with the index of the components that the reader of the
  // component table keeps for the time of its reading (null: none).
  struct STIndexComposants;
  bool __bAjouteComposant(const wchar_t* pszNom, const wchar_t* pszVJI, const wchar_t* pszTroisieme,
                          const wchar_t* pszVJK, u32 nModeLancement, u32 nValeur2, const wchar_t* pszTexteE,
                          const wchar_t* pszTexteF, u64 qwId, int nIndice, bool bDrapeau1, bool bDrapeau2,
                          STIndexComposants* pIndex);
  void GetTabInfoComposant(std::vector<IInfoComposant*>* pTab) const;
  CInfoComposant* pclRechercheComposantEx(u64 qwId) const;
  CInfoComposant* pclGetComposant(const wchar_t* pszNom) const { return pclRechercheComposant(pszNom); }
  CInfoComposant* pclRechercheComposant(const wchar_t* pszNom) const;
  int nRechercheComposant(const wchar_t* pszNom, const wchar_t* pszChemin) const;
  const wchar_t* pszGetNomPhysiqueVJK(const wchar_t* pszNom) const;
  const wchar_t* pszGetNomPhysiqueVJI(const wchar_t* pszNom) const;
  CInfoComposant* pclRechercheComposantParNomPhysiqueVJI(const wchar_t* pszChemin) const;
  CInfoComposantInterne* pclRechercheComposantInterneParNomPhysique(const wchar_t* pszChemin) const;
  CInfoComposantInterne* __pclGetInfoComposantInterne(const wchar_t* pszNom) const;
  void SupprimeComposant(int nIndice);
  // The interface file, third path and component file of every component
  // made absolute against the set's directory; the flag, when given, false.
  void DeRelativiseFichierComposant(bool* pbDrapeau);
  // One component path made absolute against the set's directory.
  void _DerelativiseFichierComposant(const wchar_t* pszChemin, CTString& sSortie) const;
  const std::vector<CInfoComposant*>& tabComposants() const { return m_tabComposants; }

  // ---- Languages and messages
  // With one more reference; null when absent.
  CInfoLangue* piGetInfoLangue(eLANGUE eLangue) const;
  CInfoLangue* piGetInfoLangueOuDefaut(eLANGUE eLangue) const;
  CTabInfoLangue* pclGetTabInfoLangue() const {
    m_pclTabInfoLangue->dwAddRef();
    return m_pclTabInfoLangue;
  }
  void SetTabInfoLangue(CTabInfoLangue* pcl);
  void AjouteInfoLangue(CInfoLangue* pcl);
  const wchar_t* pszGetFichierVJMLangue(eLANGUE e) const { return m_clTabVJM.pszGetFichierVJMLangue(e); }
  void AjouteInfoVJM(eLANGUE e, const wchar_t* psz) { m_clTabVJM.AjouteInfoVJM(e, psz); }
  const wchar_t* pszGetNomAideNouveaute(eLANGUE e) const;

  // ---- Platforms and first window
  // Chooses the current platform for a screen of nLargeur x nHauteur when
  // none is chosen yet. Entries without platform are passed over.
  void DeterminePlateformeCourante(int nLargeur, int nHauteur);
  void SetIndicePlateformeCourante(int n) { m_nIndicePlateformeCourante = n; }
  int nGetIndicePlateformeCourante() const { return m_nIndicePlateformeCourante; }
  CPlateformeInfoExec* pclGetPlateformeInfoExec(u64 qwId) const;
  const std::vector<std::unique_ptr<CPlateformeInfoExec>>& tabPlateformes() const { return m_tabPlateformes; }
  const wchar_t* pszPremiereFenetre();
  const wchar_t* pszNomComposantPremiereFenetre() const;

  // ---- Directories
  const wchar_t* pszRepDonneeExe() const { return m_sRepDonneeExe.pszGet(); }
  CTString clRepDonneeTest() const;
  const wchar_t* pszRepTessaroTest();
  const wchar_t* pszRepDroitTessaroTest();
  static bool __bFichierDefaultExiste(const wchar_t* pszChemin, const wchar_t* pszExtension);

  // ---- What start-up hands to the engine and the user rights. The record
  // stores none of these apart from the analysis option, whose low byte is
  // the default lock mode (multi-user when not 0); the others keep their
  // start values unless set.
  const wchar_t* pszGetMotDePasseAnalyse() const { return m_sMotDePasseAnalyse.pszGet(); }
  void SetMotDePasseAnalyse(const wchar_t* psz) { m_sMotDePasseAnalyse = psz; }
  bool bModeMultiUtilisateur() const { return s_bFlag(m_nOptionAnalyse); }
  u8 nGetHistoriqueConnexion() const { return m_nHistoriqueConnexion; }
  void SetHistoriqueConnexion(u8 n) { m_nHistoriqueConnexion = n; }
  // The two settings given to the database context's start: an integer
  // (0 unless present) and a flag byte.
  int nGetValeurInitQB() const { return m_bValeurInitQBPresente ? m_nValeurInitQB : 0; }
  void SetValeurInitQB(int n) {
    m_nValeurInitQB = n;
    m_bValeurInitQBPresente = true;
  }
  bool bGetDrapeauInitQB() const { return m_nDrapeauInitQB != 0; }
  void SetDrapeauInitQB(u8 n) { m_nDrapeauInitQB = n; }
  // The name of the extra component set of the user rights (the settings'
  // word: not 0 means one is named).
  bool bEnsembleSupplementaireTKX() const { return m_stTessaro.nComposantInterne != 0; }
  STTessaroUtilisateur& rstGetTessaroUtilisateur() { return m_stTessaro; }

  // ---- Elements
  void SetElementDansBibli(const wchar_t* pszNom, bool b);
  bool bElementDansBibli(const wchar_t* pszNom);
  u32 nElementModifiable(const wchar_t* pszNom);
  const std::vector<CTString>* pclGetTabCheminGenerationHTML(const wchar_t* pszNom);
  const wchar_t* pszRechercheNomLogique(const wchar_t* pszPhysique, unsigned* pnType) {
    return pszRechercheNomLogiqueEx(pszPhysique, pnType, 3);
  }
  const wchar_t* pszGetGabaritOrigine_OBSOLETE(const wchar_t* pszNom);
  void SetGabaritOrigine(const wchar_t* pszNom, const wchar_t* pszGabarit);

  // ---- Window names
  static bool s_bIsFenetrePRN(const wchar_t* pszNom, int* pnRang);
  static bool s_bIsElementduTableau(const wchar_t* const* tabFR, const wchar_t* const* tabUS, const wchar_t* pszNom,
                                    int* pnRang);

  // ---- Setters (the loader fills the fields in place)
  void SetPremiereFenetre(const wchar_t* pszFenetre, const wchar_t* pszComposant);
  // Directories are kept without their final separator; an empty or
  // absent text empties them.
  void SetRepDonnee(const wchar_t* pszExe, const wchar_t* pszTest) {
    __SetRep(pszExe, m_sRepDonneeExe);
    __SetRep(pszTest, m_sRepDonneeTest);
  }
  void SetRepDonneeExe(const wchar_t* psz) { __SetRep(psz, m_sRepDonneeExe); }
  void SetRepDonneeTest(const wchar_t* psz) { __SetRep(psz, m_sRepDonneeTest); }
  void SetRepTessaroExe(const wchar_t* psz) { __SetRep(psz, m_stTessaro.sRepExe); }
  void SetRepTessaroTest(const wchar_t* psz) { __SetRep(psz, m_stTessaro.sRepTest); }
  void SetRepDroitTessaroExe(const wchar_t* psz) { __SetRep(psz, m_stTessaro.sRepDroitExe); }
  void SetRepDroitTessaroTest(const wchar_t* psz) { __SetRep(psz, m_stTessaro.sRepDroitTest); }
  void SetTKXParamLDAP(const wchar_t* pszServeur, u32 nPort, const wchar_t* pszTexte, u32 nValeur, signed char b);
  void SansTessaro();

  // ---- Fields, in the record's terms.
  int m_nProduit;
  CTString m_sRepDonneeExe, m_sRepDonneeTest;
  CTString m_sMotDePasseAnalyse;
  u8 m_nHistoriqueConnexion = 0;
  int m_nValeurInitQB = 0;
  bool m_bValeurInitQBPresente = false;
  u8 m_nDrapeauInitQB = 0;
  CTString m_sTexteA;
  CTString m_sPremiereFenetre, m_sComposantPremiereFenetre;
  CTString m_sPageIndexVersion18;
  CTString m_sTexteB;
  CTStringPL m_clTexteMultilingue;
  u32 m_nOptionC = 0;
  CTString m_sTexteD;
  u32 m_nOptionE = 1;
  u32 m_nOptionAnalyse = 1;
  u32 m_eLangue = 0;
  u32 m_bLangueAutomatique = 1;
  STTessaroUtilisateur m_stTessaro;
  std::vector<CTString> m_tabTexteF;
  CTabInfoVJM m_clTabVJM;
  std::vector<CInfoComposant*> m_tabComposants;   // one reference each
  std::unique_ptr<CGestionModulesExternes> m_pclModules1, m_pclModules2;
  u32 m_nOptionG = 1, m_nOptionH = 0;
  u32 m_bAmbianceMessageBox = 0;
  u32 m_bGabaritApercu = 0;
  u32 m_bGabaritTKX = 1;
  u32 m_nOptionI = 1, m_nOptionJ = 1;
  std::vector<u32> m_tabLangues;
  CTabInfoLangue* m_pclTabInfoLangue;             // one reference
  u32 m_dwMotOptions = 0;
  u32 m_nOptionK = 1;
  u32 m_nJeuOptions = 128;
  u32 m_nOptionL = 0, m_nOptionM = 0;
  CTString m_sTexteN;
  u32 m_nOptionO = 0;
  CTString m_sTexteP, m_sTexteQ;
  int m_nIdConfiguration = -1;
  u32 m_nOptionR = 0, m_nOptionS = 1;
  CSimpleBuffer m_clAnimationChamp0, m_clAnimationChamp6;
  CSimpleBuffer m_tabMenuFAA[3];                  // products 0, 6, 30
  u32 m_bChangementLangueImmediat = 1;
  u32 m_bMaintenirSession = 0;
  u32 m_bModificationDynamiqueIHM = 1;
  u32 m_nOptionModules = 0;
  u32 m_nOptionT = 1, m_nOptionU, m_nOptionV = 1;
  u32 m_bAssistanceAutoQB = 1;
  u32 m_bCreationAutoFichiers = 1;
  STParamAnimFen m_tabParamAnimFen[2];
  u32 m_tabOptionsAnim[4] = {0, 100, 2, 1};
  int m_nOptionAnim5 = -1;
  std::vector<STAideNouveaute> m_tabAideNouveaute;
  u32 m_nOptionAide = 0;
  CTString m_sTexteW, m_sTexteX;
  std::vector<STComposantInterne> m_tabComposantsInternes;
  int m_nIndicePlateformeCourante = -1;
  std::vector<std::unique_ptr<CPlateformeInfoExec>> m_tabPlateformes;
  CInfoSaaS m_clSaaS;
  CTString m_sPalette;
  CPolitiqueConfidentialite m_clPolitique;
  u32 m_bCacheImageAKP = 1;
  u32 m_bCompat18Accueil = 0;
  u32 m_eExtensionPagesStatiques = 2;
  CTString m_sIdGoogleMaps;
  u32 m_eThemeAndroid = 0;
  u32 m_bNationAutomatique = 0;
  u32 m_eEditionAExec = 0;
  u32 m_bUniteMultiplateforme = 0;
  // What the execution contexts answer of the preview window and of the
  // Tabulex editor (not held by the stored record: whoever knows them sets
  // them).
  CTString m_sFenetreApercu;
  u32 m_nApercu1 = 0, m_nApercu2 = 0;
  u8 m_bEditeurTabulexAutorise = 0;

  // Bits 0, 1, 2 and 4 of the option set from the option word (bit 7 set).
  static u32 s_nJeuOptionsDepuisMot(u32 dwMot);

 private:
  static bool s_bFlag(u32 n) { return static_cast<signed char>(n & 0xFF) != 0; }
  static void __SetRep(const wchar_t* psz, CTString& s);
  void __ParamAnimDefaut();
  void __AssistanceAutoQBAncienProjet() {
    m_bAssistanceAutoQB = (m_nProduit == kPRODUIT_MOBILE || m_nProduit == kPRODUIT_SITE) ? 0 : 1;
  }
  void __FixeExtensionPagesStatiquesAnciensProjets() {
    m_bCompat18Accueil = 1;
    m_eExtensionPagesStatiques = 1;
  }
  void __LibereComposants();
  // Readers of the record's parts.
  void __DeserialiseTabComposantExterne(CVJBuffer& cl, u32 v);
  void __DeserialiseTabComposantInterne(CVJBuffer& cl, u32 v);
  void __ChargeTabInfoLangue(CVJBuffer& cl);
  bool __bChargePlateforme(CVJBuffer& cl, u32 v);
  void __DeserialiseParamAnim(CVJBuffer& cl, u32 v);
  static void __DeserialiseBuffer(CVJBuffer& cl, CSimpleBuffer& clBloc);
  bool __bLitProjet(CVJBuffer& cl, u32 v);
};

// A native object of a component class made from its full type identifier
// through the calling machine of the call record (its default constructor);
// the object's C interface, the object keeping the reference it was made
// with. Null when the record, its machine or the object is missing.
void* pCreeProprieteDino(STKLAppel* pstContexte, CXError* pclErreur, const wchar_t* pszIdType);

}  // namespace vj
