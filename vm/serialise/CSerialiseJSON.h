// CSerialiseJSON: the JSON format of the serialisation walker (format 3).
//
// It writes a value as one JSON document through a generator of the JSON
// content component (object 563 of component 4, include/IContenuJSON.h)
// and reads one back from the tree the component parses. JSON has no
// shared instances: every reference is written in full where it appears,
// an instance met twice makes the writing fail, and only the root instance
// is read. The component decides the text of each scalar; this format
// decides the shape: structures and class instances are objects (the
// members of the bases first, all in one object), arrays of one dimension
// are arrays, points and rectangles objects with x, y (w, h), variants
// the value they hold, variant objects through the JSON built-ins' writer
// (CSerialiseAnyJSON). Each object and array written holds one level of
// CNiveauEcritureJSON: a value nested deeper than the JSON reader takes
// fails with error 2602.
//
// Errors (level 3): 2610 a base class part read apart, 2611 an array of
// more than one dimension, 2612 a kind JSON does not carry (its type
// name), 2613 a scalar read from an object or array, 2614 an object read
// from what is not one, 2615 an array read from what is not one; a member
// that fails to read has message 7802 (member, class) put in front.
#pragma once

#include "include/IObjetSousElement.h"
#include "include/ISerialiseObjetComposante.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

class IContenuJSON;
class IElementJSON;
class IGenerateurJSON;
class IObjetJSON;

class CSerialiseJSON : public CSerialise,
                       public ISerialiseConteneur,
                       public ISerialiseObjetComposante,
                       public IObjetSousElement::IVisiteurSousElement {
 public:
  static constexpr unsigned int kERREUR_CLASSE_BASE = 2610;
  static constexpr unsigned int kERREUR_DIMENSIONS = 2611;
  static constexpr unsigned int kERREUR_TYPE = 2612;
  static constexpr unsigned int kERREUR_PAS_VALEUR = 2613;
  static constexpr unsigned int kERREUR_PAS_OBJET = 2614;
  static constexpr unsigned int kERREUR_PAS_TABLEAU = 2615;
  // (member, class): put in front of the error of a member not read.
  static constexpr unsigned int kMSG_MEMBRE_JSON = 7802;

  // A serialiser of its own (options word; reading adds 0x40000000). A
  // writing one must then be prepared with bInit.
  CSerialiseJSON(int nOptions, CVM* pclVM, CXError* pclErreur);
  // Writes into an existing generator (one reference taken); options 0.
  CSerialiseJSON(IGenerateurJSON* piGenerateur, CVM* pclVM, CXError* pclErreur);
  ~CSerialiseJSON() override;

  // A content object and a new generator from it; false when the content
  // object cannot be had (the shop's error).
  bool bInit(CXError* pclErreur);

  // The JSON content object through the library shop (object 563 of
  // component 4), one reference for the caller; null with the shop's error.
  static IContenuJSON* s_piGetContenuJSON(CXError* pclErreur);

  // The JSON built-ins' writers: one value into a generator that may hold
  // an open object or array. A missing (or freed) value writes null.
  static bool s_bSerialiseStructure(CObjetStructureDynamique* pclStructure, IGenerateurJSON* piGenerateur, CVM* pclVM,
                                    CXError* pclErreur);
  static bool s_bSerialiseClasse(CInstanceClasse* pclInstance, IGenerateurJSON* piGenerateur, CVM* pclVM,
                                 CXError* pclErreur);
  static bool s_bSerialiseTableau(CObjetTableau* pclTableau, IGenerateurJSON* piGenerateur, CVM* pclVM,
                                  CXError* pclErreur);

  // ---- Format operations of the walker.
  int veGetFormat() const override { return kFORMAT_JSON; }
  bool vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) override;
  bool vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) override;
  bool __vbReutiliseInstance() override { return false; }
  bool __vbSerialiseInstance() override { return _bSerialiseInstanceRacine(); }
  bool _vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby) override;
  bool _vbDeserialiseInstance() override;
  bool vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int nOptions) override;
  bool vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int nOptions) override;
  bool vbSerialiseConteneur(CObjetConteneur* pclConteneur, int nOptions) override;
  bool vbDeserialiseTableau_USC(CObjetTableau* pclTableau) override;
  bool vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) override;
  bool vbDeserialiseConteneur(CObjetConteneur* pclConteneur) override;
  // A component object as root record: written only when it writes itself
  // in JSON (__bSerialiseDINO).
  bool _vbSerialiseInstance(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet) override;

  // ISerialiseDINO: JSON writes no component object member by member. The
  // walk is refused at its start (2612 with the class's type name) and
  // every member hook refuses.
  bool vbAvantSerialiseInstanceDINO(CClasseDINOExec* pclClasse) override;
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec*, CSerialiseClasse*&, int) override { return false; }
  bool vbSerialiseAccesseurDINO(CClasseDINOExec*, int, CObjetDINO*) override { return false; }
  void vApresSerialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse*, int) override {}
  bool vbSerialisationProprieteDINO(CClasseDINOExec*, const STKLOPropriete*) override { return false; }
  bool vbSerialisationAccesseurDINO(CClasseDINOExec*, const STKLOAccesseur*) override { return false; }
  bool __vbSerialiseProprieteDINO(const CInfoProprieteDINO*, CSLevel&) override { return false; }

  // ISerialiseClasse.
  bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) override;
  bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) override;
  bool vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                               ISourceAssociation* piSource) override;
  bool vbDeserialiseMembre(int, unsigned char*, ISourceAssociation*) override { return false; }

  // ISerialiseConteneur: never reached (containers are refused).
  bool vbSerialiseElementConteneur(const unsigned char*, const CTypeCommun&) override { return false; }

  // ISerialiseObjetComposante: a component object that writes or reads
  // itself reaches the generator or the current object view.
  int vnGetVersionISerialiseObjetComposante() override { return kVERSION; }
  void vSerialiseComposante(const CSimpleBuffer*) override {}
  void vDeserialiseComposante(CSimpleBuffer*) override {}
  IObjetBase* vpiGetGenerateurJSON() override;
  IObjetBase* vpiGetObjetJSON() override;
  CVM* vpiGetVM() override { return m_pclVM; }
  IGenerateurJSON* piGetGenerateur() const { return m_piGenerateur; }
  IObjetJSON* piGetObjetCourant() const { return m_piObjetCourant; }

  // IVisiteurSousElement: a sub-element of a component object, written as
  // a member holding its default property.
  unsigned int veVisite(const wchar_t* pszNom, IObjetBase* piElement) override;
  void vVisiteSousElement(const wchar_t* pszNom, IObjetBase* piElement);

  // ---- Values.
  // One value of a type at its memory (bPointeur: the memory is a stack
  // slot's, or a decimal held by a variant).
  bool __bSerialise(const unsigned char* pby, const CTypeCommun& clType, int bPointeur);
  // One value of a type read from the current element into its memory.
  bool __bDeserialise(unsigned char* pby, const CTypeCommun& clType);
  // The current element's object read into the members of a class.
  bool __bDeserialiseObjet(unsigned char* pby, CKLClass* pclClasse);
  // A component object that writes itself in JSON.
  bool __bSerialiseDINO(CObjetDINO* pclObjet);
  bool vbDeserialiseSpecifique(CObjetDINO* pclObjet) override;

 private:
  bool __bSerialiseVariant(const unsigned char* pby);
  bool __bSerialiseTableauDescription(const CKLCommunArray& clDescription, const unsigned char* pbyElements,
                                      i64 nNombre);
  bool __bSerialiseObjetClasse(CKLClass* pclClasse, const unsigned char* pby);
  bool __bDeserialiseScalaire(unsigned char* pby, const CTypeCommun& clType);
  bool __bDeserialisePointRectangle(unsigned char* pby, const CTypeCommun& clType);
  // 2612 with the type's name.
  bool __bErreurType(const CTypeCommun& clType, const void* pValeur = nullptr);
  bool __bErreur(unsigned int nErreur);
  void __SetElementCourant(IElementJSON* pi);  // takes over the reference

  IContenuJSON* m_piContenu = nullptr;
  IGenerateurJSON* m_piGenerateur = nullptr;
  IElementJSON* m_piRacine = nullptr;
  IElementJSON* m_piCourant = nullptr;
  IObjetJSON* m_piObjetCourant = nullptr;
};

}  // namespace vj
