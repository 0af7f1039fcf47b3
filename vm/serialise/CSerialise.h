// CSerialise: the serialisation walker behind the formats of the language's
// values (CSerialiseBIN, CSerialiseXML). It does all that does not depend on
// the format:
// - it visits the root value (a value object, or the value of a stack slot)
//   and finds out what kind of value it is;
// - it keeps the instance table: every value held by reference (class
//   instance, static or dynamic structure, component object) is registered
//   once under a number (CSerialiseInstance) and referred to by that number
//   wherever it appears again, so shared instances stay shared and cycles
//   end; lookups go through hash indexes (by address while writing, by
//   number while reading), the numbering stays the table's order;
// - it keeps the class description table (CSerialiseClasse), numbered in the
//   order of first use;
// - it walks the classes of the instances (CKLClass::bFonctionSerialise)
//   and the component objects (CClasseDINOExec::bFonctionSerialise) and
//   calls the format's hooks (ISerialiseClasse, ISerialiseDINO) in a fixed
//   order, and lets the format read its input back in the same order;
// - reading, it creates the instances in table order and fills every
//   reference read before its instance existed.
//
// One walker serves exactly one operation (one serialisation or one
// deserialisation of one root value) on one thread, then is destroyed.
//
// Answers of the value visits (CConstructeurGenerique): 1 taken; any other
// answer makes the walk fail. Answers of the value side (veSerialise_USC,
// veDeserialise_USC): 0 done, 0x80000001 failed, 0x80000003 not supported.
//
// The walker reports 2602 when the root of a stack slot cannot be visited
// and 2326 for a fixed array as root; everything else comes from the
// formats and the values.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/serialise/CSerialiseClasse.h"
#include "vm/serialise/CSerialiseInstance.h"
#include "vm/serialise/ISerialiseDINO.h"

namespace vj {

class CBaseTypeStructure;
class CClasseDINOExec;
class CGeneriqueObjet;
class CInstanceClasse;
class CKLClass;
class CKLCommunArray;
class CManipuleInstance;
class CObjetAssociatif;
class CObjetConteneur;
class CObjetDINO;
class CObjetStructureDynamique;
class CObjetTableau;
class CSLevel;
class CVM;
class CXError;
class ISourceAssociation;
struct STElementDINO;
using CInfoProprieteDINO = STElementDINO;
using CInfoAccesseurDINO = STElementDINO;

// The hooks of one class walk (CKLClass::bFonctionSerialise and
// bSerialiseRec), in slot order. False stops the walk.
class ISerialiseClasse {
 public:
  // Before an instance of the class; false abandons it.
  virtual bool vbAvantSerialiseInstance(CKLClass* pclClasse) = 0;
  virtual void vApresSerialiseInstance(CKLClass* pclClasse) = 0;
  // At each class level, before its bases.
  virtual bool vbAvantSerialiseHeritage(CKLClass* pclClasse) = 0;
  // Each direct base part, in declaration order (the format recurses with
  // CKLClass::bSerialiseRec).
  virtual bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) = 0;
  // After the bases, before the members of the level.
  virtual bool vbAvantSerialiseMembre(CKLClass* pclClasse) = 0;
  // Each member that takes part under the mode (index in the class's
  // members, the member's memory), in declaration order.
  virtual bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) = 0;
  virtual void vApresSerialiseClasse(CKLClass* pclClasse) = 0;

 protected:
  ~ISerialiseClasse() = default;
};

class CSerialise : public CConstructeurGenerique, public ISerialiseClasse, public ISerialiseDINO {
 public:
  // Kinds of instances read back (CSerialiseInstance::ETypeInstance).
  static constexpr int kGENRE_STRUCTURE_STATIQUE = 11;
  static constexpr int kGENRE_STRUCTURE = 12;
  static constexpr int kGENRE_CLASSE = 21;
  static constexpr int kGENRE_DINO = 31;
  // The format numbers (veGetFormat; ISerialiseObjetComposante::EFormat).
  static constexpr int kFORMAT_XML = 1;
  static constexpr int kFORMAT_BINAIRE = 2;
  static constexpr int kFORMAT_JSON = 3;
  // Options read by the walker.
  static constexpr unsigned int kOPTION_RACINE = 16;           // veSerialise_USC: the root value
  static constexpr unsigned int kOPTION_LECTURE = 0x40000000;  // added when reading
  // Mode of the component walk of an instance record.
  static constexpr int kMODE_INSTANCE_DINO = 4;
  // Results of the value side.
  static constexpr u32 kVE_FAIT = 0;
  static constexpr u32 kVE_ECHEC = 0x80000001u;
  static constexpr u32 kVE_NON_SUPPORTE = 0x80000003u;
  // User errors.
  static constexpr unsigned int kERREUR_VISITE = 2602;
  static constexpr unsigned int kERREUR_TABLEAU_FIXE = 2326;

  CSerialise(int nOptions, CVM* pclVM, CXError* pclErreur);
  CSerialise() : CSerialise(0, nullptr, nullptr) {}
  ~CSerialise() override;

  // ---- Entry points.
  // Serialise the value of a slot and hand the output to the destination
  // (vbRecupere). A slot that cannot be visited: 2602.
  bool bSerialise(const CSLevel* pclNiveau, CGeneriqueObjet* pclDestination);
  // Load the source (vbRenseigne), then read it into the slot's value.
  bool bDeserialise(const CSLevel* pclNiveau, CGeneriqueObjet* pclSource);
  // The same walks for a value object, without the output / input step:
  // the caller takes the output from the format (and calls bTermine), or
  // loaded the input before.
  bool bSerialise(CGeneriqueObjet* pclObjet);
  bool bDeserialise(CGeneriqueObjet* pclObjet);
  // Releases every record's reference on its instance, then forgets the
  // machine; false when a release fails.
  bool bTermine();

  // ---- Services of the value side.
  // The record of an instance while writing, registered when new (its
  // number the record count; root with options bit 16); a static
  // structure's record matches on address and class. Null when the format
  // refuses a second reference.
  virtual CManipuleInstance* pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse, int nOptions);
  // The record of number n while reading, created (kind, class, number,
  // nothing attached) when absent.
  virtual CManipuleInstance* pclDeserialiseInstance(int nNumero, int nGenre, CBaseTypeStructure* pclClasse);
  CSerialiseInstance* _pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse, int nOptions);
  CSerialiseInstance* _pclDeserialiseInstance(u32 nNumero, CSerialiseInstance::ETypeInstance eType,
                                              CBaseTypeStructure* pclClasse);
  // A structure met inside another value: registered, its record filled
  // when new.
  CSerialiseInstance* _pclSerialiseStructureDynamique(CObjetStructureDynamique* pclStructure);
  CSerialiseInstance* _pclSerialiseStructureStatique(const unsigned char* pbyMemoire, CKLClass* pclClasse);
  // A reference read from the input: a reference slot is emptied first;
  // the record of that number fills the slot at once when its instance
  // exists (address kind 3 then fails: the number is taken), else keeps the
  // address to complete when the instance is made.
  CSerialiseInstance* pclDeserialiseInstanceDynamique(unsigned char* pbyAdresse, STAdresseInstance::ETypeAdresse eAdresse,
                                                      u32 nNumero, CSerialiseInstance::ETypeInstance eType,
                                                      CBaseTypeStructure* pclClasse, ISourceAssociation* piSource);
  // A structure or class reference read into memory of that type.
  bool _bDeserialiseInstanceStructure(u32 nNumero, unsigned char* pbyMemoire, signed char bDynamique,
                                      CKLClass* pclClasse);
  bool _bDeserialiseInstanceClasse(u32 nNumero, unsigned char* pbyMemoire, CKLClass* pclClasse,
                                   ISourceAssociation* piSource);

  // ---- The class description table (writing: built from the class;
  // reading: bound to it). Each makes the description found current.
  bool _bConstruitDescriptionClasse(CKLClass* pclClasse);
  bool _bConstruitDescriptionClasseDINO(CClasseDINOExec* pclClasse);
  bool _bConstruitDescriptionDeserialisationClasse(CKLClass* pclClasse);
  bool _bConstruitDescriptionDeserialisationClasseDINO(CClasseDINOExec* pclClasse);
  // Compatibility of a real element with its stream element: every pair is
  // accepted (the reader converts the values).
  static bool bVerifieCompatibilite(const CInfoMembre* pclReel, const CMembreBuffer& clFlux);
  static bool bVerifieCompatibilite(const CInfoAccesseurDINO* pclReel, const CElementBufferBase& clFlux);
  static bool bVerifieCompatibilite(const CKLClass* pclReel, const CElementBufferBase& clFlux);
  static bool bVerifieCompatibilite(const CInfoProprieteDINO* pclReel, const CProprieteBuffer& clFlux);
  static bool bVerifieType(const CTypeCommun& clReel, const CTypeCommun& clFlux);
  // The description of a number / of a class, else of that short name
  // (case and accents ignored); null when none.
  CSerialiseClasse* _pclGetClasse(u32 nNumero);
  CSerialiseClasse* _pclGetClasse(const CKLCommunClass* pclClasse, const wchar_t* pszNom);
  CSerialiseClasse* pclGetClasseCourante() const noexcept { return m_pclClasseCourante; }
  void SetClasseCourante(CSerialiseClasse* pcl) noexcept { m_pclClasseCourante = pcl; }
  // Appends a description read from an input (the reader numbers it).
  void _AjouteClasse(std::unique_ptr<CSerialiseClasse> pcl);
  int nGetNbClasse() const noexcept { return static_cast<int>(m_tabClasse.size()); }
  CSerialiseClasse* pclGetClasseIndice(int i) const { return m_tabClasse[static_cast<std::size_t>(i)].get(); }

  // ---- The instance table.
  int nGetNbInstance() const noexcept { return static_cast<int>(m_tabInstance.size()); }
  CSerialiseInstance* pclGetInstanceIndice(int i) const { return m_tabInstance[static_cast<std::size_t>(i)].get(); }
  int nGetInstanceCourante() const noexcept { return m_nInstanceCourante; }
  // Reading: the record of a number; null when none.
  CSerialiseInstance* pclGetInstanceNumero(u32 nNumero) const {
    auto it = m_tabIndexNumero.find(nNumero);
    return it != m_tabIndexNumero.end() ? m_tabInstance[it->second].get() : nullptr;
  }
  // Every record in table order (the table may grow meanwhile) / the first
  // one when it is the root.
  bool _bSerialiseTouteInstance();
  bool _bSerialiseInstanceRacine();

  // ---- Value visits (CConstructeurGenerique): each captures the value.
  int veTableau(CObjetTableau* pcl) override;
  int veTableauFixe(const CKLCommunArray* pcl, unsigned char* pby) override;
  int veTableauAssociatif(CObjetAssociatif* pcl) override;
  int veObjetStructureStatique(unsigned char* pby, CBaseTypeStructure* pclClasse) override;
  int veAccesseurObjetDINO(CObjetAccesseurDINO*) override { return VUE_NON_PRISE; }
  int veFile(CKLFile* pcl) override;
  int vePile(CKLPile* pcl) override;
  int veListe(CKLListe* pcl) override;
  int veSourceDeDonnees(CElementQB*) override { return VUE_NON_PRISE; }
  int _veObjetClasse(CInstanceClasse* pcl) override;
  int _veObjetDINO(CObjetDINO* pcl) override;
  int _veObjetStructureDynamique(CObjetStructureDynamique* pcl) override;

  // ---- Format operations.
  // Hand the produced output to the destination / load the input.
  virtual bool vbRecupere(CGeneriqueObjet*, CVM*, CXError*) { return false; }
  virtual bool vbRenseigne(CGeneriqueObjet*, CVM*, CXError*) { return false; }
  // Format number of the walk's hooks: 1 XML, 2 binary, 3 JSON.
  int veGetFormat() const override { return 0; }
  // An instance already registered is met again: false makes
  // pclSerialiseInstance answer none.
  virtual bool __vbReutiliseInstance() { return true; }
  // Writing the instances once the root was handed over.
  virtual bool __vbSerialiseInstance() { return _bSerialiseTouteInstance(); }
  // One structure or class instance (its members at pby): the class walk
  // with mode 0.
  virtual bool _vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby);
  // One component object: the component walk with mode 4.
  virtual bool _vbSerialiseInstance(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet);
  // The instance loop of reading.
  virtual bool _vbDeserialiseInstance();

  // ISerialiseClasse defaults.
  bool vbAvantSerialiseInstance(CKLClass*) override { return true; }
  void vApresSerialiseInstance(CKLClass*) override {}
  bool vbAvantSerialiseHeritage(CKLClass*) override { return true; }
  bool vbSerialiseClasseBase(CKLClass*, const unsigned char*, unsigned int) override { return false; }
  bool vbAvantSerialiseMembre(CKLClass*) override { return true; }
  bool vbSerialiseMembre(CKLClass*, int, const unsigned char*) override { return false; }
  void vApresSerialiseClasse(CKLClass*) override {}

  // Reading hooks (class walk and instance loop).
  virtual bool vbAvantDeserialiseClasse(CKLClass*) { return true; }
  virtual bool vbDeserialiseClasseBase(int, CKLClass*, unsigned char*, ISourceAssociation*) { return false; }
  virtual bool vbAvantDeserialiseMembre() { return true; }
  virtual bool vbDeserialiseMembre(int, unsigned char*, ISourceAssociation*) { return false; }
  virtual bool vbApresDeserialiseInstance() { return true; }
  // Instance loop answers: 2 the input now holds this record, 1 not this
  // one (examine it again), 0 error.
  virtual int veGetClasseInstanceSuivante(CKLClass*& pclClasse, int /*nNumero*/, CKLClass* /*pclAttendue*/) {
    pclClasse = nullptr;
    return 0;
  }
  virtual int veLitEnteteStructureInstanceSuivante(int /*nNumero*/) { return 0; }
  virtual int veGetClasseDINOInstanceSuivante(CClasseDINOExec*& pclClasse, int /*nNumero*/) {
    pclClasse = nullptr;
    return 0;
  }

  // ---- Arrays, associative arrays, queues, stacks and lists (the value
  // side calls these through veSerialise_USC / veDeserialise_USC).
  virtual bool vbSerialiseTableau(CObjetTableau* /*pclTableau*/, unsigned char* /*pbyElements*/, int /*nOptions*/) {
    return false;
  }
  virtual bool vbSerialiseTableauAssociatif(CObjetAssociatif*, int) { return false; }
  virtual bool vbSerialiseConteneur(CObjetConteneur*, int) { return false; }
  virtual bool vbDeserialiseTableau_USC(CObjetTableau*) { return false; }
  virtual bool vbDeserialiseTableau(CObjetTableau* pclTableau) { return vbDeserialiseTableau_USC(pclTableau); }
  virtual bool vbDeserialiseTableauAssociatif(CObjetAssociatif*) { return false; }
  virtual bool vbDeserialiseConteneur(CObjetConteneur*) { return false; }

  // ---- Component objects (ISerialiseDINO; the order in ISerialiseDINO.h).
  int veSerialiseSpecifique(CObjetDINO*) override { return 1; }
  bool vbAvantSerialiseInstanceDINO(CClasseDINOExec*) override { return true; }
  // Saves the current class description into the argument.
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) override;
  // Reads the property's value through its getter (the type adapted to
  // ANSI strings in compatibility mode 1 or 2) and hands the slot to
  // __vbSerialiseProprieteDINO; a getter that fails fails.
  bool vbSerialiseProprieteDINO(CClasseDINOExec* pclClasse, int nPropriete, CObjetDINO* pclObjet) override;
  void vApresSerialiseMembreDINO(CClasseDINOExec*) override {}
  bool vbSerialiseAccesseurDINO(CClasseDINOExec*, int, CObjetDINO*) override { return false; }
  // Restores the current class description from the argument.
  void vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) override;
  void vApresSerialiseInstanceDINO(CClasseDINOExec*) override {}
  // The serialisable flag (0x02) of the description.
  bool vbSerialisationProprieteDINO(CClasseDINOExec* pclClasse, const STKLOPropriete* pstPropriete) override;
  bool vbSerialisationAccesseurDINO(CClasseDINOExec* pclClasse, const STKLOAccesseur* pstAccesseur) override;
  // Writes one property value read by vbSerialiseProprieteDINO.
  virtual bool __vbSerialiseProprieteDINO(const CInfoProprieteDINO*, CSLevel&) { return false; }
  // Reading.
  virtual bool vbDeserialiseSpecifique(CObjetDINO*) { return false; }
  virtual bool vbAvantDeserialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve);
  virtual bool vbAvantDeserialiseMembreDINO() { return true; }
  virtual void vApresDeserialiseClasseDINO(CSerialiseClasse* pclSauve);
  virtual bool vbDeserialiseProprieteDINO(int, CObjetDINO*) { return false; }
  virtual bool vbDeserialiseAccesseurDINO(int, CObjetDINO*) { return false; }

  int nGetOptions() const noexcept { return m_nOptions; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  CXError* pclGetErreur() const noexcept { return m_pclErreur; }

 protected:
  // A new empty element added to a collection a reader fills, as a native
  // object with one reference: false when the collection refused it; the
  // object null when the element has none (the element stays as it is).
  static bool _s_bAjouteElementDINO(CGeneriqueCollectionModifiable* pclCollection, CObjetDINO*& pclElement,
                                    CVM* pclVM, CXError* pclErreur);
  // Whether a value of a type may hold a reference that waits for its
  // instance at the value's own address (instances, structures, component
  // objects, dynamic values, fixed arrays...): every kind but the plain
  // values, texts, buffers, images, enumerations, points and rectangles.
  static bool _s_bPeutReferencer(const CTypeCommun& clType);
  // The index of the entry of an associative array whose value lies at an
  // address (its entries are in one block, which may move as it grows);
  // false when the address is no entry's value.
  static bool _s_bIndiceEntree(const CObjetAssociatif& clTableau, const unsigned char* pbyValeur, int& nIndice);
  // While one lives, values are read into memory let go of before the
  // instances are built (a key of an associative array, a property's value
  // handed to its setter): a reference to an instance not built yet cannot
  // wait there for it, and fails the read instead.
  class CLectureTemporaire {
   public:
    explicit CLectureTemporaire(CSerialise& cl) noexcept : m_cl(cl) { ++m_cl.m_nLectureTemporaire; }
    ~CLectureTemporaire() { --m_cl.m_nLectureTemporaire; }
    CLectureTemporaire(const CLectureTemporaire&) = delete;
    CLectureTemporaire& operator=(const CLectureTemporaire&) = delete;

   private:
    CSerialise& m_cl;
  };
  // The value captured by the last visit.
  enum EValeur : int {
    VALEUR_AUCUNE,
    VALEUR_TABLEAU,
    VALEUR_ASSOCIATIF,
    VALEUR_CONTENEUR,
    VALEUR_STRUCTURE_STATIQUE,
    VALEUR_STRUCTURE_DYNAMIQUE,
    VALEUR_CLASSE,
    VALEUR_DINO,
  };
  // Any visit result other than 1 fails.
  int __eVisite(CGeneriqueObjet* pclObjet);
  int __eVisite(const CSLevel* pclNiveau);
  // The captured value serialises itself (nOptions 16: the root) / reads
  // itself; 0 done.
  u32 __eSerialiseValeur(unsigned int nOptions);
  u32 __eDeserialiseValeur();
  // Writes one record of the table.
  bool __bSerialiseInstance(CSerialiseInstance* pcl);
  // Releases every record's reference; false when one fails.
  bool __bLibereReferences();

  int m_nOptions;
  CVM* m_pclVM;
  CXError* m_pclErreur;
  CVM* m_pclVMParcours;  // the walk's machine, cleared when it ends
  int m_nInstanceCourante = -1;
  unsigned int m_nCodePageAnsi = 1252;

  EValeur m_eValeur = VALEUR_AUCUNE;
  void* m_pValeur = nullptr;
  CBaseTypeStructure* m_pclClasseValeur = nullptr;  // of a static structure

 private:
  std::vector<std::unique_ptr<CSerialiseInstance>> m_tabInstance;
  std::unordered_multimap<const void*, std::size_t> m_tabIndexAdresse;  // writing
  std::unordered_map<u32, std::size_t> m_tabIndexNumero;                // reading
  std::vector<std::unique_ptr<CSerialiseClasse>> m_tabClasse;
  std::unordered_map<const void*, std::size_t> m_tabIndexClasse;  // by class pointer
  std::unordered_map<u32, std::size_t> m_tabIndexNumeroClasse;    // by number
  u32 m_nClasseSuivante = 0;
  CSerialiseClasse* m_pclClasseCourante = nullptr;
  int m_nLectureTemporaire = 0;  // reads into memory let go of before the instances are built
};

}  // namespace vj
