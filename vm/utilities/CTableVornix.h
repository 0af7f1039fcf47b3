// CTableVornix: walks the rows and columns of a table-like control of the
// user-interface component and hands out cell values as dynamic values (the
// FOR ALL loop over a control's rows builds one per loop; exports of a
// table's rows use it too). The control, its columns and cells are objects
// of the component, reached through IObjetAPCode, the interfaces derived
// from it (PasserelleObjet.h) and the object gateway's property calls.
//
// Control kinds: tables 9, 19 (a table field, through its table interface),
// 35 (hierarchical) and 102; repeated zones 11, 30 (whose attributes serve
// as columns) and 77. Kinds 9, 19 and 35 have total rows; 35 row depths.
//
// Rows: the walk gives the title row first (option), then the data rows
// (from the first row kept), then the total rows (option); in selection mode
// only the selected rows, in the order the control gives them (sorted by
// TrieParIndice). Property numbers read: 1 value, 2 display kind, 16 input
// mask, 26 number of rows, 35 title, 46 displayed text, 61 data kind (2 =
// date), 73 visible, 136 full name, 155 UTF-8 text.
//
// Runs on the thread of the user-interface component.
#pragma once

#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CTString;
class CXError;
class IChampTable;
class IFenCommun;
class IInfoLangue;
class ILibShop;
class IObjetAPCode;

class CTableVornix {
 public:
  // Options of the first constructor.
  static constexpr unsigned kOPT_SANS_TITRE = 0x01;
  static constexpr unsigned kOPT_TOUTES_COLONNES = 0x02;
  static constexpr unsigned kOPT_SANS_TOTAL = 0x08;
  static constexpr unsigned kOPT_SELECTION = 0x10;
  static constexpr unsigned kOPT_ORDRE_AFFICHAGE = 0x80;
  // Options of the cell reads.
  static constexpr unsigned kCEL_DATEHEURE = 0x01;
  static constexpr unsigned kCEL_VALEUR = 0x02;
  static constexpr unsigned kCEL_BINAIRE = 0x04;
  static constexpr unsigned kCEL_AFFICHE = 0x08;
  static constexpr unsigned kCEL_UTF8 = 0x20;
  // Property numbers.
  enum EPropriete : int {
    PROP_VALEUR = 1, PROP_TYPE_AFFICHAGE = 2, PROP_MASQUE = 16, PROP_NB_LIGNE = 26, PROP_TITRE = 35,
    PROP_TEXTE_AFFICHE = 46, PROP_TYPE_DONNEE = 61, PROP_VISIBLE = 73, PROP_NOM_COMPLET = 136, PROP_UTF8 = 155,
  };

  CTableVornix(IObjetAPCode* piControle, unsigned int nOptions);
  CTableVornix(IObjetAPCode* piControle, bool bToutesColonnes, bool bLigneTitre, bool bLignesTotal);
  CTableVornix();
  CTableVornix(const CTableVornix&) = delete;
  CTableVornix& operator=(const CTableVornix&) = delete;
  ~CTableVornix();

  // Starts the object gateway (unless product 30), counts the rows, lists
  // the columns. False when the gateway or the count fails.
  virtual bool bInit(ILibShop* piShop, CXError* pclErreur);
  virtual bool bInitParcours(bool bVideAccepte);
  virtual bool bParcoursLigneSuivante();
  virtual bool bParcoursLignePrecedente();
  virtual void FinParcours();
  virtual bool bDonneValeurCelluleLigneCourante(int nColonne, unsigned int nOptions, CAny* pclResultat,
                                                CXError* pclErreur, IInfoLangue* piLangue);
  virtual bool bDonneValeurCelluleLigneCourante(IObjetAPCode* piColonne, int nColonne, unsigned int nOptions,
                                                CAny* pclResultat, CXError* pclErreur, IInfoLangue* piLangue);
  virtual void SetLigneCourante(int nLigne, bool bForce);
  virtual int nLigneCourante() const;
  virtual int nNombreColonne(CXError* pclErreur) const;
  virtual bool bGetProperty(IObjetAPCode* piObjet, int nPropriete, CAny* pclResultat, CXError* pclErreur);
  virtual bool bGetPropertyEx(IObjetAPCode* piObjet, int nPropriete, CAny* pclResultat, CXError* pclErreur,
                              int nIndice);
  // The column at a position of the list (with a reference); column 0 of the
  // control outside it.
  virtual IObjetAPCode* piGetColonne(int nColonne, CXError* pclErreur);
  // The control's (or zone's) own column n (with a reference).
  virtual IObjetAPCode* piGetColonneDirect(int nColonne);
  virtual IObjetAPCode* piGetCelluleLigneCourante(int nColonne, CXError* pclErreur);
  virtual IObjetAPCode* piGetCelluleLigneCourante(IObjetAPCode* piColonne, CXError* pclErreur);
  virtual bool _bEstZoneRepetee() const;

  int nNombreLigne() const noexcept { return m_nNbLigne; }
  int nNombreLigneDonnees() const noexcept { return m_nNbLigneDonnees; }
  int nGenre() const noexcept { return m_nGenre; }
  bool bDansLignesTotal() const noexcept { return m_bDansTotal; }
  int nLigneSelectionneeCourante() const noexcept { return m_nLigneSelCourante; }
  void SetNumLigne(int nLigne, bool bForce);
  void ForceLigneCourante();
  void FinForceLigneCourante();
  bool bIsLigneCouranteVisible(CXError* pclErreur);
  bool bSetPremiereLigne(int n);
  void Tronque(int n);
  void ForceNombreLigneAExporter(int n);
  void SetNombreLigneAExporter(int n);
  void TrieParIndice();
  int nGetNbLigneOperationAutomatique();
  int nGetProfondeurFromLigne(int nLigne);
  int nGetNumColonneHierarchique();

  bool bIsColumnVisible(int nColonne, CXError* pclErreur);
  void GetTitreColonne(int nColonne, CTString* pclTitre);
  const wchar_t* pszGetNomColonne(int nColonne);
  int nDonneNumCellFromName(const CTString& clNom);
  bool bEstRelieChamp(int nColonne, CXError* pclErreur);
  const wchar_t* pszGetChampAssocieAttributZR(int nColonne, int& nPropriete);

  int nGetPropertyEx(IObjetAPCode* piObjet, int nPropriete, CXError* pclErreur, int nIndice);
  bool bGetOperationAutomatique(IObjetAPCode* piColonne, int nOperation);
  // 1 sum (0x7FFF0002), 2 (0x7FFF0003), 0 others or outside the total rows.
  int eGetTypeCalculAutomatiqueLigneCourante(CXError* pclErreur);
  unsigned int dwGetCodePage();
  bool bGetNomCompletTable(CTString* pclNom);
  // The control with one more reference.
  IObjetAPCode* piGetObjetAPCode();
  // The currency-conversion object of a column's associated object (no
  // reference for the caller): the user-interface component's interfaces
  // give none, so none for any column.
  void* piGetGestionEuro(IObjetAPCode* piColonne);

 private:
  bool __bCompteLignes(CXError* pclErreur);
  void __ListeColonnes(CXError* pclErreur);
  bool __bTable() const noexcept;
  bool __bAvecTotal() const noexcept;
  bool __bLigneTitreCourante() const noexcept;
  IFenCommun* __piFen() const;
  IChampTable* __piTable() const;
  bool __bSetPropriete(IObjetAPCode* piObjet, int nPropriete, const CAny& clValeur, CXError* pclErreur);
  bool __bLitDate(IObjetAPCode* piCellule, IObjetAPCode* piColonne, CAny* pclResultat, CXError* pclErreur);
  bool __bColonneUTF8(IObjetAPCode* piColonne, CXError* pclErreur);

  IObjetAPCode* m_piControle = nullptr;  // not referenced
  i32 m_nLigneCourante = -1;
  i32 m_nNbLigne = 0;
  bool m_bParcoursActif = false;
  bool m_bToutesColonnes = false;
  i32 m_nPremiereLigne = 0;
  bool m_bLigneTitre = false;
  bool m_bLignesTotal = false;
  bool m_bDansTotal = false;
  bool m_bSelectionSeule = false;
  CTTableau<i32> m_tabSelection{1, 30};
  i32 m_nLigneSelCourante = -1;
  i32 m_nPosSelection = 0;
  i32 m_nNbLigneDonnees = 0;
  i32 m_nGenre = 0;
  CTTableau<i32> m_tabColonnes{10, 30};
  i32 m_nNbColonne = 0;
  bool m_bOrdreAffichage = false;
  bool m_bPasserelleDemarree = false;
  [[maybe_unused]] bool m_bReserve = false;
};

}  // namespace vj
