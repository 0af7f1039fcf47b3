// Test fakes of the virtual machine (IVM) and of its language array
// (IKLTableau): as much of them as the libraries' tests call.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "include/IKLTableau.h"
#include "include/IVM.h"
#include "include/STChercheTraitement.h"
#include "util/any/CAny.h"
#include "tests/support/CVMSansEffet.h"

namespace vj {

class CFakeKLTableau final : public IKLTableau {
 public:
  explicit CFakeKLTableau(IVM::EModeAgrandissement mode) : m_eMode(mode) { ++ms_nVivants; }
  ~CFakeKLTableau() { --ms_nVivants; }

  void vAddRef() override { ++m_nRef; }
  void vRelease(IVM* vm) override;
  bool vbAlloue(int type, int count, IVM* vm, CXError* error) override;
  bool vbCopie(IKLTableau* other, IVM* vm, CXError* error) override;
  // The element, size and collection operations the libraries' tests do
  // not reach: refused.
  bool vbLitChaine(int, const int*, CXYString<wchar_t>&, CXError*) override { return false; }
  // Texts of a one-dimension array (m_tabTextes, sized with the elements).
  bool vbLitChaine(int index, CXYString<wchar_t>& value, CXError* error) override;
  bool vbEcritChaine(int, const int*, const CXYString<wchar_t>&, CXError*) override { return false; }
  bool vbEcritChaine(int, const CXYString<wchar_t>&, CXError*) override { return false; }
  bool vbEcritChaine(int, const int*, const wchar_t*, CXError*) override { return false; }
  bool vbEcritChaine(int index, const wchar_t* value, CXError* error) override;
  bool vbLitReel(int, const int*, double&, CXError*) override { return false; }
  bool vbLitReel(int, double&, CXError*) override { return false; }
  bool vbEcritReel(int, const int*, double, CXError*) override { return false; }
  bool vbEcritReel(int, double, CXError*) override { return false; }
  bool vbLitEntier(int, const int*, int&, CXError*) override { return false; }
  bool vbLitEntier(int, int&, CXError*) override { return false; }
  bool vbEcritEntier(int, const int*, int, CXError*) override { return false; }
  bool vbEcritEntier(int, int, CXError*) override { return false; }
  bool vbLitBooleen(int, const int*, bool&, CXError*) override { return false; }
  bool vbLitBooleen(int, bool&, CXError*) override { return false; }
  bool vbEcritBooleen(int, const int*, bool, CXError*) override { return false; }
  bool vbEcritBooleen(int, bool, CXError*) override { return false; }
  bool vbLitAny(int, const int*, CAny&, CXError*) override { return false; }
  // Dynamic values of a one-dimension array (m_tabValeurs, sized with the
  // elements).
  bool vbLitAny(int index, CAny& value, CXError* error) override;
  bool vbEcritAny(int, const int*, const CAny&, CXError*) override { return false; }
  bool vbEcritAny(int index, const CAny& value, CXError* error) override;
  bool vbLitObjetComposante(int, const int*, IObjetComposante*&, CXError*) override { return false; }
  bool vbLitObjetComposante(int, IObjetComposante*&, CXError*) override { return false; }
  bool vbEcritObjetComposante(int, const int*, IObjetComposante*, CXError*) override { return false; }
  bool vbEcritObjetComposante(int, IObjetComposante*, CXError*) override { return false; }
  bool vbAlloue(int, int, int*, IVM*, CXError*) override { return false; }
  bool vbAlloueObjetComposante(ITypeDescription*, signed char, int, int*, IVM*, CXError*) override { return false; }
  int vnGetType() override { return m_nType < 0 ? 0 : m_nType; }
  int vnGetNbDimension() override { return 1; }
  int vnGetNbElement() override { return static_cast<int>(m_tabElements.size()); }
  int vnGetNbElement(int) override { return static_cast<int>(m_tabElements.size()); }
  bool vbAgrandit(int*, IVM*, CXError*) override { return false; }
  bool vbAgrandit(int, IVM*, CXError*) override { return false; }
  bool vbSupprime(int, IVM*, CXError*) override { return false; }
  bool vbSupprimeTout(IVM*, CXError*) override {
    m_tabElements.clear();
    m_tabTextes.clear();
    m_tabValeurs.clear();
    return true;
  }
  void* vpGetAdresse_OSBOLETE(int, int*, CXError*) override { return nullptr; }
  void* vpGetAdresse_OSBOLETE(int, CXError*) override { return nullptr; }
  bool vbCollection(CXError*) override { return true; }
  int vnPrepareCollection(int, CXError*) override { return -1; }
  int vnPrepareCollectionObjetComposante(ITypeDescription*, CXError*) override { return -1; }
  int vnGetNbElementCollection(CCtxInfo*, CXError*) override { return static_cast<int>(m_tabElements.size()); }
  IObjetBase* vpiGetElementCollection(int, CCtxInfo*, CXError*) override { return nullptr; }
  IObjetComposante* vpiGetObjetComposante(int) override { return nullptr; }
  void* vpGetElementCollection_OBSOLETE(int) override { return nullptr; }
  int vnGetVersionIKLTableau() override { return 8; }

  int m_nRef = 1;
  int m_nType = -1;
  std::vector<long> m_tabElements;
  std::vector<std::wstring> m_tabTextes;
  std::vector<CAny> m_tabValeurs;
  IVM::EModeAgrandissement m_eMode;
  bool m_bEchecAlloue = false;  // vbAlloue fails when set
  int m_nCopies = 0;
  IVM* m_pDernierVM = nullptr;

  static int ms_nVivants;  // arrays not yet destroyed
};

// A language of the fake project: its alphabet, and the references given
// out and back. The other operations answer the start values of a
// language description.
class CFakeInfoLangue final : public IInfoLangue {
 public:
  explicit CFakeInfoLangue(int nAlphabet) : m_nAlphabet(nAlphabet) {}
  int nGetVersion() const override { return 9; }
  void AddRef() override { ++m_nDonnees; }
  void Release() override { ++m_nReleases; }
  int nGetVersionCompat() const override { return 2; }
  eLANGUE eGetLangue() const override { return static_cast<eLANGUE>(0); }
  int nGetAlphabet() const override { return m_nAlphabet; }
  bool bDroiteAGauche() const override { return false; }
  const STFormatNombre* stGetFormatNombre() const override { return &m_stNombre; }
  const STFormatNombre* pstGetFormatNombre() const override { return &m_stNombre; }
  const STFormatMonetaire* stGetFormatMonetaire() const override { return &m_stMonetaire; }
  const STFormatMonetaire* pstGetFormatMonetaire() const override { return &m_stMonetaire; }
  const STFormatHeure* stGetFormatHeure() const override { return &m_stHeure; }
  const STFormatHeure* pstGetFormatHeure() const override { return &m_stHeure; }
  const STFormatDate* stGetFormatDate() const override { return &m_stDate; }
  const STFormatDate* pstGetFormatDate() const override { return &m_stDate; }
  bool bFormatWindowsNombre() const override { return false; }
  bool bFormatWindowsMonetaire() const override { return false; }
  bool bFormatWindowsHeure() const override { return false; }
  bool bFormatWindowsDate() const override { return false; }
  bool bFormatWindowsDivers() const override { return false; }
  const wchar_t* pszGetUniteTailleFic() const override { return nullptr; }
  void GetMasqueNumeriqueVJ(wchar_t* psz, int nTaille) const override {
    if (psz != nullptr && nTaille > 0) psz[0] = 0;
  }
  void GetMasqueMonetaireVJ(wchar_t* psz, int nTaille) const override {
    if (psz != nullptr && nTaille > 0) psz[0] = 0;
  }
  const STFormatDuree* stGetFormatDuree() const override { return &m_stDuree; }
  const STFormatDuree* pstGetFormatDuree() const override { return &m_stDuree; }
  void SetAlphabet(int n) override { m_nAlphabet = n; }
  void SetUniteTailleFic(const wchar_t*) override {}
  void SetDroiteAGauche(bool) override {}
  STFormatNombre* pstGetFormatNombreEx() override { return &m_stNombre; }
  STFormatMonetaire* pstGetFormatMonetaire() override { return &m_stMonetaire; }
  STFormatHeure* pstGetFormatHeureEx() override { return &m_stHeure; }
  STFormatDuree* pstGetFormatDureeEx() override { return &m_stDuree; }
  STFormatDate* pstGetFormatDateEx() override { return &m_stDate; }
  std::wstring sFormatNombre(const wchar_t*) const override { return {}; }
  std::wstring sFormatMonetaire(const wchar_t*) const override { return {}; }
  void SetWindowsNombre(bool) override {}
  void SetWindowsMonetaire(bool) override {}
  void SetWindowsHeure(bool) override {}
  void SetWindowsDate(bool) override {}
  void SetWindowsDivers(bool) override {}
  void AffecteMembre(std::wstring& s, const wchar_t* psz) override { s = psz != nullptr ? psz : L""; }
  void GetMasqueNumeriqueVJEx(CTString*) const override {}
  void Sauve_OBSOLETE(CVJBuffer*) override {}
  void GetMasqueMonetaireVJEx(CTString*) const override {}
  void InitInfoLangue(eCATEGORIE) override {}
  void* vpiGetDiffObjetProjet() override { return nullptr; }
  void vSetNomVJM(const wchar_t*) override {}
  const wchar_t* vpszGetNomVJM() const override { return nullptr; }
  std::uint32_t vdwGetLCIDLangue() const override { return 0; }
  void vSetLCIDLangue(std::uint32_t) override {}
  const wchar_t* vpszGetVariante() const override { return L""; }
  void vSetVariante(const wchar_t*) override {}
  std::uint32_t vdwGetLCIDLanguePourExec() const override { return 0; }
  void Sauve(CVJBuffer*) override {}
  const wchar_t* vpszGetLibelleMasqueDateHeure(int) const override { return nullptr; }
  void* vpclGetTabMasqueDateHeure() override { return nullptr; }
  bool vbSetLibellePerso(int, const wchar_t*) override { return false; }
  const wchar_t* vpszGetLibellePerso(int) const override { return nullptr; }
  void SauveEdition(CVJBuffer*) override {}
  void ChargeEdition(CVJBuffer*) override {}
  void* vpclCastToPropBase() override { return nullptr; }

  int m_nAlphabet;
  int m_nDonnees = 0;   // references given out
  int m_nReleases = 0;  // references given back
  STFormatNombre m_stNombre;
  STFormatMonetaire m_stMonetaire;
  STFormatHeure m_stHeure;
  STFormatDate m_stDate;
  STFormatDuree m_stDuree;
};

class CFakeVM final : public CVMSansEffet {
 public:
  IKLTableau* piCreeTableau(EModeAgrandissement mode) override;
  // The language's entry of m_tabLangues (LANGUE_AUCUNE: m_eLangueCourante's);
  // null for a language without one or a reserved argument other than 0.
  IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nReserve) override;
  // Action 13 answers the running treatment's caption, name and line below
  // (items 1, 2, 3); every other request 0. Counts the requests.
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nItem) override;

  // ---- What an engine context's error assistance asks of its machine,
  // scripted: the kind of a named element, the procedures it finds, the
  // answers of the windows it opens and of the procedures it runs, the
  // thread it runs on.
  // One answer: a number, no value, a text, or a failure (a window that
  // does not open, a procedure whose run fails).
  struct STReponse {
    enum eGenre { NOMBRE, AUCUNE, TEXTE, ECHEC, TYPE } e = NOMBRE;
    long long n = 0;
    u16 nType = 0;  // TYPE: the integer n as a value of that type (12: n as a real)
  };
  static STReponse stNombre(long long n) { return {STReponse::NOMBRE, n}; }
  static STReponse stAucune() { return {STReponse::AUCUNE, 0}; }
  static STReponse stTexte() { return {STReponse::TEXTE, 0}; }
  static STReponse stEchec() { return {STReponse::ECHEC, 0}; }
  static STReponse stType(u16 nType, long long n) { return {STReponse::TYPE, n, nType}; }
  // A window opened by nOuvreFenetreFilleEx.
  struct STFenetre {
    std::wstring sNom;
    bool bMoteur = false;            // the engine's own (a resource given)
    unsigned int nRessource = 0;     // the resource's number
    IQBContextExtended* piContexte = nullptr;
    HWND__* hParent = nullptr;
  };
  unsigned long dwGetType(const wchar_t* pszNom) override;
  // The procedure of m_tabProcedures under the record's name, one
  // reference more; null when none (the lookups are kept in m_tabRecherches).
  IAppelMethode* piChercheTraitement(STChercheTraitement* pst, CXError* pclErreur, int nOption) override;
  void SetCAnyForReturnValue(CAny* pcl) override { m_pclRetour = pcl; }
  // Each window and each run takes the next answer (none left: no value)
  // after m_fnPendant has run.
  bool bExecuteTraitement(IAppelMethode* piMethode, int nParametres, CXError* pclErreur, int nOption) override;
  int nOuvreFenetreFilleEx(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char bModal, HWND__* hParent,
                           int nParametres, IQBContextExtended* piContexte, CXError* pclErreur) override;
  int nOuvreFenetre(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char bModal, int nParametres,
                    CXError* pclErreur) override;
  bool bThreadPrincipal() override { return m_bThreadPrincipal; }
  void SetQBContext(IQBContextExtended* pi) override { m_piContexteQB = pi; }
  // The engine context the machine answers (m_piContexteRendu, null: none).
  IQBContextExtended* piGetContexteQB(CXError*) override { return m_piContexteRendu; }
  HWND__* hGetFenetreCourant() override { return m_hFenetre; }
  bool bPushStringW(const wchar_t* psz, CXError*) override {
    m_tabChaines.emplace_back(psz != nullptr ? psz : L"");
    return true;
  }
  // Kept as {component, function, syntax, parameters}.
  bool bAppelDirectFonctionComposanteUnicode(int nComposante, int nFonction, int nSyntaxe, int nParametres,
                                             CXError*) override;

  // ---- What an engine context asks of the machine's data interface when
  // it opens an analysis: the element requests (m_fnGetExecEx, null: none
  // found and no error) and the context element the machine runs in.
  CXError* pclGetExecEx(STGetExecParam* pst) override { return m_fnGetExecEx ? m_fnGetExecEx(pst) : nullptr; }
  CContexteElement* pGetContexteVM() const override { return m_pclContexteVM; }
  std::function<CXError*(STGetExecParam*)> m_fnGetExecEx;
  CContexteElement* m_pclContexteVM = nullptr;
  // The telemetry objects asked for queries: the names kept, the object
  // m_piTelemetrie handed out (one reference; null: none).
  ITelemetrie* vpiGetTelemetrieRequete(const wchar_t* pszNom) override {
    m_tabTelemetries.emplace_back(pszNom != nullptr ? pszNom : L"");
    return m_piTelemetrie;
  }
  std::vector<std::wstring> m_tabTelemetries;
  ITelemetrie* m_piTelemetrie = nullptr;

  std::map<std::wstring, unsigned long> m_tabTypes;
  std::map<std::wstring, IAppelMethode*> m_tabProcedures;
  std::vector<STChercheTraitement> m_tabRecherches;
  std::vector<STReponse> m_tabReponses;  // in order
  std::size_t m_nReponse = 0;             // the next one
  std::function<void()> m_fnPendant;      // inside each window and run
  std::vector<STFenetre> m_tabFenetres;
  std::vector<std::wstring> m_tabFenetresSimples;  // nOuvreFenetre
  std::vector<IAppelMethode*> m_tabExecutes;
  std::vector<std::wstring> m_tabChaines;
  std::vector<std::vector<int>> m_tabAppelsDirects;
  bool m_bThreadPrincipal = false;
  HWND__* m_hFenetre = nullptr;
  IQBContextExtended* m_piContexteQB = nullptr;
  IQBContextExtended* m_piContexteRendu = nullptr;
  CAny* m_pclRetour = nullptr;
  int m_nFenetreSimple = 0;  // nOuvreFenetre's answer

  bool m_bEchec = false;              // piCreeTableau answers null when set
  bool m_bEchecAlloueSuivant = false; // the next array's vbAlloue fails
  std::vector<CFakeKLTableau*> m_tabCrees;
  std::map<int, CFakeInfoLangue> m_tabLangues;  // the project's languages
  eLANGUE m_eLangueCourante = LANGUE_AUCUNE;
  const wchar_t* m_pszLibelleTraitement = nullptr;
  const wchar_t* m_pszNomTraitement = nullptr;
  int m_nLigneTraitement = 0;
  int m_nNbActions = 0;
};

}  // namespace vj
