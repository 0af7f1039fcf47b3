// The pilots of the machine's own windows: the exception window (an error
// that no code handled), the error window (a non-fatal error the user may
// retry or stop) and the assertion window. The windows themselves belong to
// the user-interface component (IInterfaceObjetIHM::vnOuvreFenetreInterne,
// described by this library's resource 6811 of type "BIN"); a pilot opens
// one modally with its parameters, receives each of its events as a key
// text, fills its fields by name (French first, English second), answers
// its buttons and records a result code that the opener reads once the
// window has closed.
//
// Keys: "Creation" when the window is made, a button's name when pressed,
// "ESC" when dismissed, "DumpDebogage=" or "DebuggingDump=" followed by a
// file path; compared exactly (the two dump keys by their first 13 and 14
// characters); any other key is ignored.
//
// A pilot serves one display; its result is 0 until a key closes the
// window. Keys arrive on the thread that runs the window.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

class CDebogageErreur;
class CKLBIN;
class CThread;
class CVM;
class IObjetAPCode;

class CPilotageFenetreBase {
 public:
  CPilotageFenetreBase(const wchar_t* pszNomFR, const wchar_t* pszNomUK) { SetNomFenetre(pszNomFR, pszNomUK); }
  virtual ~CPilotageFenetreBase() = default;
  CPilotageFenetreBase(const CPilotageFenetreBase&) = delete;
  CPilotageFenetreBase& operator=(const CPilotageFenetreBase&) = delete;

  virtual void vTraiteVJTouche(const wchar_t* pszTouche) = 0;

  void SetNomFenetre(const wchar_t* pszNomFR, const wchar_t* pszNomUK);
  // Opens the window modally for the machine with the parameters pushed;
  // true when it opened and closed normally. The main machine's key
  // callback designates this pilot while the window is open.
  bool bOuvreModal(CVM* pclVM);
  // The key callback (the context is the pilot).
  static void __s_TraiteVJTouche(void* pContexte, const wchar_t* pszTouche);
  int nGetResultat() const { return m_nResultat; }
  const std::vector<CAny>& tabGetParametres() const { return m_tabParametres; }

 protected:
  // Parameters of the window, in order.
  void _EmpileTitre();  // the application's name (a null string when empty)
  void _EmpileEntier(int n);
  void _EmpileTexte(const wchar_t* psz);
  // The window displayed now, or null (no reference given).
  IObjetAPCode* _piGetFenetre();
  // Records the result and asks the window to close.
  void _Ferme(int nCode);
  // The field's name that the window has: the French one, else the English
  // one (the French one when no English name is given); null when neither.
  const wchar_t* __pszChampExiste(const wchar_t* pszFR, const wchar_t* pszUK);
  template <typename F>
  bool __bSurChamp(const wchar_t* pszFR, const wchar_t* pszUK, F&& fnOperation);
  bool __bLitChamp(const wchar_t* pszFR, const wchar_t* pszUK, CAny& clValeur);
  int _nLitChamp(const wchar_t* pszFR, const wchar_t* pszUK);          // 0 when unreadable
  std::wstring _pszLitChamp(const wchar_t* pszFR, const wchar_t* pszUK);  // empty when unreadable
  bool _bEcritChamp(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte);
  // A row added to a table (function 20 of the user-interface component) or
  // to a list (function 8) of the window: the field's name and the text.
  bool _TableAjoute(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte);
  bool _ListeAjoute(const wchar_t* pszFR, const wchar_t* pszUK, const wchar_t* pszTexte);
  // Greys the field's control (property 22 set to 4).
  bool _bChampGrise(const wchar_t* pszFR, const wchar_t* pszUK);
  // A debug dump of the record, taken of the machine the window was opened
  // on, into the buffer or the file.
  bool _SauveDumpDebogage(CKLBIN& clBuffer, CDebogageErreur* pclDebogage);
  bool _SauveDumpDebogage(const wchar_t* pszFichier, CDebogageErreur* pclDebogage);
  // The key names a dump ("DumpDebogage=" or "DebuggingDump="): its path.
  static bool s_bToucheDump(const wchar_t* pszTouche, const wchar_t** ppszChemin);
  static bool s_bTouche(const wchar_t* pszTouche, const wchar_t* pszFR, const wchar_t* pszUK);
  // Calls a function of a component (first syntax) on the window's machine
  // with a result slot and the texts given; false without a machine.
  bool _bAppelleFonction(int nComposante, int nFonction, std::initializer_list<const wchar_t*> tabTexte);
  // The display flag of the opening machine's thread, raised while the
  // window is open (the previous value comes back after).
  class CDrapeauAffichage {
   public:
    explicit CDrapeauAffichage(CVM* pclVM);
    ~CDrapeauAffichage();
    CDrapeauAffichage(const CDrapeauAffichage&) = delete;
    CDrapeauAffichage& operator=(const CDrapeauAffichage&) = delete;

   private:
    CThread* m_pclThread = nullptr;
    bool m_bAvant = false;
  };

  CVM* m_pclVM = nullptr;
  int m_nResultat = 0;
  CTString m_strNomFR, m_strNomUK;
  std::vector<CAny> m_tabParametres;
};

class CPilotageFenetreExceptionBase : public CPilotageFenetreBase {
 public:
  using CPilotageFenetreBase::CPilotageFenetreBase;
  void SetTitre(const wchar_t* psz) { m_strTitre.Set(psz); }
  void SetTexteProjet(const wchar_t* psz) { m_strTexteProjet.Set(psz); }
  const CTString& strGetDetail() const { return m_strDetail; }

 protected:
  void _VersPressePapier();

  CTString m_strTitre, m_strTexteProjet, m_strDetail;
  _CXErrorModule0 m_clErreur;
};

// "VJ_AfficheException" / "VJ_DisplayException".
class CPilotageFenetreException : public CPilotageFenetreExceptionBase {
 public:
  CPilotageFenetreException() : CPilotageFenetreExceptionBase(L"VJ_AfficheException", L"VJ_DisplayException") {}
  // Refused (false, nothing shown) without a machine, while another window
  // is driven, off the main thread, or without the user-interface object.
  // Parameters: the application's name, 1 without project text, the
  // incident component (0/1), bOption, 0, 1 when a report is to be
  // corrected, bContinue.
  bool bOuvreModal(CVM* pclVM, void* hParent, signed char bOption, signed char bContinue);
  // A copy of the error; its EIT_CORRIGE_ETAT names the report to correct.
  void SetErreur(const CXError* pclErreur);
  // Asks the window to close, the result kept.
  void Ferme();
  void vTraiteVJTouche(const wchar_t* pszTouche) override;
  const CTString& strGetEtatACorriger() const { return m_strEtatACorriger; }
  // Opens the report to correct in the report component (function 20 of
  // component 21); false when the error names none or the call fails. No
  // key of the window calls it.
  bool __LanceTabulex();

 private:
  void _RemplitChamp();
  void __AjouteIncident();
  CTString m_strEtatACorriger;
};

// "VJ_AfficheErreur" / "VJ_DisplayError".
class CPilotageFenetreErreur : public CPilotageFenetreBase {
 public:
  CPilotageFenetreErreur() : CPilotageFenetreBase(L"VJ_AfficheErreur", L"VJ_DisplayError") {}
  // Parameters: the application's name, the error kind, the incident
  // component (0/1), bOption.
  bool bOuvreModal(CVM* pclVM, signed char bOption);
  void SetErreur(const CXError* pclErreur, int nGenre) {
    m_pclErreur = pclErreur;
    m_nGenre = nGenre;
  }
  void vTraiteVJTouche(const wchar_t* pszTouche) override;
  static CPilotageFenetreErreur* ms_pclFenetreErreur;  // the one open, set by its opener

 private:
  int m_nGenre = 517;
  const CXError* m_pclErreur = nullptr;  // not owned
};

// "VJ_AfficheAssertion" / "VJ_DisplayAssert".
class CPilotageFenetreAssertion : public CPilotageFenetreBase {
 public:
  CPilotageFenetreAssertion() : CPilotageFenetreBase(L"VJ_AfficheAssertion", L"VJ_DisplayAssert") {}
  // Parameters: the application's name, the source's text and integer, 1
  // when the information text is empty, the incident component, bOption.
  bool bOuvreModal(CVM* pclVM, signed char bOption);
  void SetTextes(const wchar_t* pszInformations, const wchar_t* pszPile, const wchar_t* pszSource, int nSource);
  void vTraiteVJTouche(const wchar_t* pszTouche) override;
  // The complete text, with the title field's text in front when bTitre.
  std::wstring sTexteComplet(bool bTitre);

 private:
  std::wstring m_sInformations, m_sPile, m_sSource;
  int m_nSource = 0;
};

}  // namespace vj
