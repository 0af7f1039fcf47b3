// The generic views through which the built-in functions reach an
// associative array, a queue, a stack or a list without knowing which:
//   CGeneriqueConteneur              count, clearing, filling from a list
//   CGeneriqueConteneurModifiable    insertion and deletion, sorts
//   CGeneriqueCollectionModifiable   adding an element or a whole container
//   CGeneriqueFilePile               the queue-or-stack pairs
//   CGeneriqueConteneurConcatenable  inserting a whole container
// A kind implements what it offers; every other operation keeps the view's
// answer: kVE_NON_OFFERT (0x80000003, operation not offered), except
// vbUneOuDeuxDimensions_USC, which answers 1.
//
// CConstructeurGenerique asks a value for one view (veConstruitGenerique):
// the value hands itself to the constructor's operation for its kind, which
// answers 1 when the view is set (the constructor keeps it with one
// reference, releasing any view it held), 0 when refused, 2 when the
// constructor does not take that kind. The view of an associative array
// comes with the array's lock (entered whenever several threads run), held
// by the constructor's guard until the constructor is destroyed.
//
// The language's arrays (veTableau, veTableauFixe): the kinds below that
// take them check the array with their request into the constructor's
// guard (request 5: report; 7: report and write; the section stays held
// while the constructor lives), then keep the array's container face
// (CArrayConteneur, one reference on the array; a fixed array's face
// CArrayConteneurFixe over its owner's memory):
//   Conteneur, ConteneurSansErreur   5 (SansErreur: no report, and an
//                                    invalid array is taken with no view)
//   ConteneurModifiable              7
//   ConteneurConcatenable            7, only when the value to add is an
//                                    array (else 2)
//   CollectionModifiable             7, one dimension (else 2309)
// The collection and table constructors of CConstructeurGeneriqueDINO.h
// take arrays the same way (5, one dimension; 7, two dimensions: 2330).
// Only Conteneur and Collection take a fixed array.
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/arrays/CObjetTableau.h"

namespace vj {

class CObjetAny;

class CAny;
class CArrayConteneur;
class CArrayConteneurFixe;
class CBaseTypeStructure;
class CInstanceClasse;
class CObjetAny;
class CObjetDINO;
class CObjetAccesseurDINO;
class CElementQB;
class CObjetStructureDynamique;
class CGeneriqueObjet;
class CKLFile;
class CKLListe;
class CKLPile;
class CObjetAssociatif;
class CObjetProcedure;
class CSLevel;
class CVM;
class CXError;
class ITableContexteRecherche;
struct STTabAny;

class CGeneriqueConteneur {
 public:
  static constexpr u32 kNON_OFFERT = 0x80000003u;
  virtual int vnGetNbElement_USC() const = 0;
  virtual u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) = 0;
  virtual u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) = 0;
  virtual u32 veSommeMembre_USC(CAny&, const wchar_t*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veChercheElementProcedure_USC(CAny&, CObjetProcedure*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual int vbUneOuDeuxDimensions_USC() { return 1; }
  virtual u32 veSommeColonne_USC(CAny&, int, CVM*, CXError*) { return kNON_OFFERT; }
  // A search (mode, the criteria slot followed by the searched values and
  // an optional 1-based start, their count, the language component's
  // search contexts, the comparison options): the 1-based position (or
  // key) found into the result, -1 when none.
  virtual u32 veChercheElement_USC(CAny&, int, CSLevel*, int, ITableContexteRecherche*, int, CVM*, CXError*) {
    return kNON_OFFERT;
  }
  // The value object behind the view (for its reference); null for a view
  // that is an object of its own (the container face of an array), which
  // the constructor that made it owns and ends with vLibereVue.
  virtual CGeneriqueObjet* vpclGetObjetVue() = 0;
  virtual void vLibereVue() {}

 protected:
  ~CGeneriqueConteneur() = default;
};

// Elements by 0-based position, for the views that have positions.
class CGeneriqueCollection : public virtual CGeneriqueConteneur {
 public:
  // The element's language object (one reference); null when none.
  virtual CGeneriqueObjet* vpclGetElement_USC(int, CVM*, CXError*) { return nullptr; }
  // The view's own walk identifier; null when it has none.
  virtual void* __vpGetIdentifiantParcours() { return nullptr; }
  // The type of the elements (empty when any).
  virtual CTypeCommun vclGetTypeElement_USC() { return CTypeCommun(); }

 protected:
  ~CGeneriqueCollection() = default;
};

class CGeneriqueConteneurModifiable : public virtual CGeneriqueConteneur {
 public:
  virtual u32 veInsereElement_USC(CSLevel*, CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veSupprimeElement_USC(CSLevel*, CVM*, CXError*, int&) { return kNON_OFFERT; }
  // An empty element at a position (or key).
  virtual u32 veInsereElementVide_USC(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  // Moves (or, with the mode -2147483648, exchanges) two positions or keys.
  virtual u32 veDeplaceElement_USC(CSLevel*, CSLevel*, int, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veTrieElementValeur_USC(bool, int, u32, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veTrieElementCle_USC(bool, int, u32, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veTrieMembre_USC(const wchar_t*, u32, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veTrieProcedure_USC(CObjetProcedure*, CVM*, CXError*) { return kNON_OFFERT; }
  // The rows sorted by column criteria (a text of criteria, the comparison
  // flags): offered only by the keyed arrays of component objects.
  virtual u32 veTrieLigne_USC(const wchar_t*, u32, CVM*, CXError*) { return kNON_OFFERT; }
  // The columns sorted by criteria on rows (a text of criteria, the
  // comparison flags): a container of component objects offers it when its
  // component can; none here.
  virtual u32 veTrieColonne_USC(const wchar_t*, u32, CVM*, CXError*) { return kNON_OFFERT; }
  // Removes the rows that repeat the value of a column / of a member.
  virtual u32 veSupprimeDoublonColonne_USC(int, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veSupprimeDoublonMembre_USC(const wchar_t*, CVM*, CXError*) { return kNON_OFFERT; }

 protected:
  ~CGeneriqueConteneurModifiable() = default;
};

class CGeneriqueCollectionModifiable : public virtual CGeneriqueConteneur {
 public:
  virtual u32 veAjouteElement_USC(CSLevel*, CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veAjouteConteneur_USC(CSLevel*, CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veAjouteElementVide_USC(CAny*, CVM*, CXError*) { return kNON_OFFERT; }

 protected:
  ~CGeneriqueCollectionModifiable() = default;
};

class CGeneriqueFilePile : public virtual CGeneriqueConteneur {
 public:
  virtual u32 veEnfileElement(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veDefileElement(CGeneriqueObjet*, int&, int, int, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veEmpileElement(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veDepileElement(CGeneriqueObjet*, int&, int, int, CVM*, CXError*) { return kNON_OFFERT; }

 protected:
  ~CGeneriqueFilePile() = default;
};

// The rows of an array seen by the generic functions.
class CGeneriqueTableau : public virtual CGeneriqueConteneur {
 public:
  // Appends give the new 1-based number (or take the key) in the result;
  // the value forms take the values' slots and count; the others a
  // position (or key) slot.
  virtual u32 veAjouteLigneVide_USC(CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veAjouteLigne_USC(CSLevel*, int, CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veAjouteColonneVide_USC(CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veAjouteColonne_USC(CSLevel*, int, CAny*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veInsereLigneVide_USC(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veInsereLigne_USC(CSLevel*, int, CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veInsereColonneVide_USC(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veInsereColonne_USC(CSLevel*, int, CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veSupprimeLigne_USC(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veSupprimeColonne_USC(CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veDeplaceLigne_USC(CSLevel*, CSLevel*, int, CVM*, CXError*) { return kNON_OFFERT; }
  virtual u32 veDeplaceColonne_USC(CSLevel*, CSLevel*, int, CVM*, CXError*) { return kNON_OFFERT; }

 protected:
  ~CGeneriqueTableau() = default;
};

class CGeneriqueConteneurConcatenable : public virtual CGeneriqueConteneur {
 public:
  virtual u32 veInsereConteneur_USC(CSLevel*, CSLevel*, CVM*, CXError*) { return kNON_OFFERT; }

 protected:
  ~CGeneriqueConteneurConcatenable() = default;
};

// ---- Constructors ---------------------------------------------------------------------

class CConstructeurGenerique {
 public:
  enum EReponse : int { VUE_REFUSEE = 0, VUE_FAITE = 1, VUE_NON_PRISE = 2 };

  CConstructeurGenerique() = default;
  CConstructeurGenerique(const CConstructeurGenerique&) = delete;
  CConstructeurGenerique& operator=(const CConstructeurGenerique&) = delete;
  virtual ~CConstructeurGenerique();

  virtual int veTableauAssociatif(CObjetAssociatif*) { return VUE_NON_PRISE; }
  virtual int veFile(CKLFile*) { return VUE_NON_PRISE; }
  virtual int vePile(CKLPile*) { return VUE_NON_PRISE; }
  virtual int veListe(CKLListe*) { return VUE_NON_PRISE; }
  // The other kinds a value hands itself as (CSLevel::eConstruitGenerique,
  // the variables' own veConstruitGenerique); a constructor takes those it
  // knows. A variable first gives its name (for the messages).
  virtual void vSetNomVariable(const wchar_t*) {}
  virtual int veTableau(CObjetTableau*) { return VUE_NON_PRISE; }
  virtual int veTableauFixe(const CKLCommunArray*, unsigned char*) { return VUE_NON_PRISE; }
  virtual int veObjetStructureStatique(unsigned char*, CBaseTypeStructure*) { return VUE_NON_PRISE; }
  // A class instance and a dynamic structure: a present one goes to the
  // visitor's own operation (none taken by default).
  virtual int eObjetClasse(CInstanceClasse* pcl) { return pcl != nullptr ? _veObjetClasse(pcl) : VUE_NON_PRISE; }
  virtual int _veObjetClasse(CInstanceClasse*) { return VUE_NON_PRISE; }
  // A native object goes to the visitor's own operation for them, which
  // takes none by default.
  virtual int eObjetDINO(CObjetDINO* pcl) { return _veObjetDINO(pcl); }
  virtual int _veObjetDINO(CObjetDINO*) { return VUE_NON_PRISE; }
  // Answers of _vePrepareObjetAny, for the machine's variant met as a
  // native object.
  enum EPrepareAny : int { ANY_PRIS = 1, ANY_VALEUR = 2, ANY_NON_PRIS = 3, ANY_OBJET = 4 };
  // The variant: taken (1), go on with its value (2), not of the kind
  // looked for (3), or as any other native object (4, the default).
  virtual int _vePrepareObjetAny(CObjetAny*) { return ANY_OBJET; }
  // An accessor value of a component object (a.Elements): the constructors
  // that take one build their view through that accessor.
  virtual int veAccesseurObjetDINO(CObjetAccesseurDINO*) { return VUE_NON_PRISE; }
  virtual int eObjetStructureDynamique(CObjetStructureDynamique* pcl) {
    return pcl != nullptr ? _veObjetStructureDynamique(pcl) : VUE_NON_PRISE;
  }
  virtual int _veObjetStructureDynamique(CObjetStructureDynamique*) { return VUE_NON_PRISE; }
  // A data file, query or view named by the code (its database element).
  virtual int veSourceDeDonnees(CElementQB*) { return VUE_NON_PRISE; }

  XISectionCritiqueRelease& clGetSection() { return m_clSection; }
  CGeneriqueConteneur* pclGetVue() const { return m_pclVue; }

  // Request bits of the array check, and the dimension conditions.
  static constexpr unsigned int kDEMANDE_LECTURE = 5;
  static constexpr unsigned int kDEMANDE_MODIFICATION = 7;
  enum EDimensionVue : int { DIMENSION_TOUTE = 0, DIMENSION_UNE = 1, DIMENSION_DEUX = 2 };

 protected:
  // Keeps the view (one reference on its object, or the view itself when
  // it is an object of its own), releasing the one held.
  int _eGarde(CGeneriqueConteneur* pclVue);
  // The same for a view that may be missing: none releases the view held
  // and answers VUE_REFUSEE.
  int _eGardeSiPresente(CGeneriqueConteneur* pclVue);
  // The array checked with the request into the guard (pclErreur null: no
  // report) and the dimension condition; then its container face kept and
  // given in pclFace. VUE_FAITE or VUE_REFUSEE with the error.
  int _eVueTableau(CObjetTableau* pcl, unsigned int nDemande, EDimensionVue eDimension, CVM* pclVM,
                   CXError* pclErreur, CArrayConteneur*& pclFace);
  // A fixed array's face over its owner's memory kept (the description
  // must be an array object): VUE_FAITE, else VUE_REFUSEE.
  int _eVueTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire, CArrayConteneurFixe*& pclFace);

 private:
  void __LibereVue() noexcept;

  XISectionCritiqueRelease m_clSection;
  CGeneriqueConteneur* m_pclVue = nullptr;
};

class CConstructeurGeneriqueConteneur : public CConstructeurGenerique {
 public:
  explicit CConstructeurGeneriqueConteneur(CVM* pclVM = nullptr, CXError* pclErreur = nullptr)
      : m_pclVMTableau(pclVM), m_pclErreurTableau(pclErreur) {}
  int veTableauAssociatif(CObjetAssociatif* pcl) override;
  int veFile(CKLFile* pcl) override;
  int vePile(CKLPile* pcl) override;
  int veListe(CKLListe* pcl) override;
  int veTableau(CObjetTableau* pcl) override;
  int veTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire) override;
  // The container view of the component object through that accessor.
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;

 protected:
  CVM* m_pclVMTableau;
  CXError* m_pclErreurTableau;
};

// The same without report: an invalid array is taken (1) with no view.
class CConstructeurGeneriqueConteneurSansErreur final : public CConstructeurGeneriqueConteneur {
 public:
  explicit CConstructeurGeneriqueConteneurSansErreur(CVM* pclVM = nullptr)
      : CConstructeurGeneriqueConteneur(pclVM, nullptr) {}
  int veTableau(CObjetTableau* pcl) override;
};

class CConstructeurGeneriqueConteneurModifiable : public CConstructeurGenerique {
 public:
  explicit CConstructeurGeneriqueConteneurModifiable(CVM* pclVM = nullptr, CXError* pclErreur = nullptr)
      : m_pclVMTableau(pclVM), m_pclErreurTableau(pclErreur) {}
  int veTableauAssociatif(CObjetAssociatif* pcl) override;
  int veFile(CKLFile* pcl) override;
  int vePile(CKLPile* pcl) override;
  int veListe(CKLListe* pcl) override;
  int veTableau(CObjetTableau* pcl) override;
  // The modifiable container view of the component object through that
  // accessor.
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;
  CGeneriqueConteneurModifiable* pclGetVueModifiable() const { return m_pcl; }

 private:
  CVM* m_pclVMTableau;
  CXError* m_pclErreurTableau;
  CGeneriqueConteneurModifiable* m_pcl = nullptr;
};

class CConstructeurGeneriqueCollectionModifiable : public CConstructeurGenerique {
 public:
  explicit CConstructeurGeneriqueCollectionModifiable(CVM* pclVM = nullptr, CXError* pclErreur = nullptr)
      : m_pclVMTableau(pclVM), m_pclErreurTableau(pclErreur) {}
  int veTableauAssociatif(CObjetAssociatif* pcl) override;
  int veListe(CKLListe* pcl) override;
  int veTableau(CObjetTableau* pcl) override;
  // A component object: the modifiable collection of its class's implicit
  // one-index accessor (kinds 4, 16, 8, 17, 14, 21), kept by the guard;
  // 1 when one is held, 0 when it cannot be had, 2 when the class has no
  // such accessor.
  int _veObjetDINO(CObjetDINO* pcl) override;
  // The same through the accessor of an accessor value.
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;
  CGeneriqueCollectionModifiable* pclGetVueCollection() const { return m_pcl; }

 protected:
  CVM* m_pclVMTableau;
  CXError* m_pclErreurTableau;
  CGeneriqueCollectionModifiable* m_pcl = nullptr;
};

class CConstructeurGeneriqueFilePile : public CConstructeurGenerique {
 public:
  int veFile(CKLFile* pcl) override;
  int vePile(CKLPile* pcl) override;
  CGeneriqueFilePile* pclGetVueFilePile() const { return m_pcl; }

 private:
  CGeneriqueFilePile* m_pcl = nullptr;
};

// Takes a list when the source slot holds a container of an identical
// description, and an array when the source slot holds an array.
class CConstructeurGeneriqueConteneurConcatenable : public CConstructeurGenerique {
 public:
  CConstructeurGeneriqueConteneurConcatenable(CSLevel* pclSource, CVM* pclVM, CXError* pclErreur = nullptr)
      : m_pclSource(pclSource), m_pclVM(pclVM), m_pclErreurTableau(pclErreur) {}
  int veListe(CKLListe* pcl) override;
  int veTableau(CObjetTableau* pcl) override;
  // The concatenable view of the component object through that accessor,
  // given the source slot (only an accessor value of the same accessor).
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;
  CGeneriqueConteneurConcatenable* pclGetVueConcatenable() const { return m_pcl; }

 private:
  CSLevel* m_pclSource;
  CVM* m_pclVM;
  CXError* m_pclErreurTableau;
  CGeneriqueConteneurConcatenable* m_pcl = nullptr;
};

}  // namespace vj
