// CSerialiseBIN: the binary format of the serialisation walker. The layout
// it writes and reads has one home: FormatBIN.h.
//
// Writing: the walker visits the root and the instances; this format
// appends their bytes to the data block, and __Recupere builds the
// container (header, the class descriptions of the classes met, the data).
// The variable layer serialises a variable's value with bSerialise, takes
// the container with __Recupere and ends with bTermine.
//
// Reading: bRenseigne checks the container (2605 when damaged) and loads
// the class descriptions; bDeserialise reads the root, then the walker's
// instance loop asks this format for each record. The reader distrusts its
// input: every read stays inside the data block (else the read fails);
// members are bound by name (CSerialiseClasse), stream members the program
// lacks are skipped by their stream type, values whose stream type differs
// from the destination's are converted. Instance records are found by
// their number: before the first record is read, every record is located
// by skipping it through its class description, so a reader that meets
// the references in another order than the writer still reads each
// instance's own record.
//
// s_pclCree makes the serialiser the variable layer uses (a test may
// install another through ms_pfnCree).
#pragma once

#include <memory>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

class CGeneriqueObjet;
class CObjetTableau;
class CVM;
class CXError;

// The request to read count values (source position in the data block,
// types, destination).
struct STDeserialise {
  u64 nSource = 0;       // position of the first stream value
  u64 nSuivant = 0;      // out: the position after the values read
  const CTypeCommun* pclTypeSource = nullptr;
  unsigned char* pbyDestination = nullptr;
  const CTypeCommun* pclTypeDestination = nullptr;
  int nTailleDestination = 0;  // bytes between two destination values
  int nNombre = 1;
  ISourceAssociation* piSource = nullptr;
};

class CSerialiseBIN;

// The element writer and reader that a queue, stack or list uses: one
// element at a time, encoded by the container's element type; reading, the
// elements are read with the container's current element type.
class CSerialiseConteneurBIN final : public ISerialiseConteneur, public IDeserialiseConteneur {
 public:
  CSerialiseConteneurBIN(CSerialiseBIN& clSerialise, u64 nPosition, u32 nNombre)
      : m_clSerialise(clSerialise), m_nPosition(nPosition), m_nNombre(nNombre) {}
  bool vbEcritElement(const unsigned char* pbyValeur, const CTypeCommun& clType) override;
  bool vbElementSuivant() override { return m_nCourant < m_nNombre; }
  bool vbLitElement(unsigned char* pbyValeur, const CTypeCommun& clType) override;
  void vPasse() override { ++m_nCourant; }
  u32 nGetNombre() const noexcept { return m_nNombre; }
  u64 nGetPosition() const noexcept { return m_nPosition; }

 private:
  CSerialiseBIN& m_clSerialise;
  u64 m_nPosition;  // reading: the current element
  u32 m_nNombre;    // written / announced
  u32 m_nCourant = 0;
};

class CSerialiseBIN : public CSerialise {
 public:
  static constexpr unsigned int kERREUR_INVALIDE = 2605;
  static constexpr unsigned int kTAILLE_ENTETE = 24;
  static constexpr unsigned long kTAILLE_INITIALE = 32768;
  // Answers of __eDeserialise.
  enum EDeserialise : int { LECTURE_ECHEC = 0, LECTURE_NON_TRAITEE = 1, LECTURE_FAITE = 2 };

  CSerialiseBIN(int nOptions, CVM* pclVM, CXError* pclErreur);
  CSerialiseBIN() : CSerialiseBIN(0, nullptr, nullptr) {}
  ~CSerialiseBIN() override;

  // Compatibility-16 mode: set by the creator before the walk.
  void SetCompatible16(bool b) noexcept { m_bCompatible16 = b; }

  using CSerialise::bDeserialise;
  using CSerialise::bSerialise;
  using CSerialise::bTermine;
  // ---- The variable layer's entry points.
  virtual bool bSerialise(CGeneriqueObjet* pclObjet) { return CSerialise::bSerialise(pclObjet); }
  // The finished container, appended at the buffer's cursor.
  virtual void __Recupere(CVJBuffer& clSortie);
  virtual bool bTermine() { return CSerialise::bTermine(); }
  // Checks the container and loads the class descriptions; 2605 on the
  // given error object when it is damaged. The bytes must stay until the
  // read ends.
  virtual bool bRenseigne(const unsigned char* pby, unsigned long nTaille, CXError* pclErreur);
  virtual bool bDeserialise(CGeneriqueObjet* pclObjet) { return CSerialise::bDeserialise(pclObjet); }

  // A new serialiser for the variable layer.
  using PFN_pclCree = CSerialiseBIN* (*)(unsigned int nOptions, CVM* pclVM, CXError* pclErreur);
  static PFN_pclCree ms_pfnCree;
  static std::unique_ptr<CSerialiseBIN> s_pclCree(unsigned int nOptions, CVM* pclVM, CXError* pclErreur);

  // ---- Format operations of the walker.
  int veGetFormat() const override { return kFORMAT_BINAIRE; }
  bool vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) override;
  bool vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) override;

  // Writing hooks.
  bool vbAvantSerialiseInstance(CKLClass* pclClasse) override;
  void vApresSerialiseInstance(CKLClass* pclClasse) override;
  bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) override;
  bool vbAvantSerialiseMembre(CKLClass* pclClasse) override;
  bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) override;
  bool vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int nOptions) override;
  bool vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int nOptions) override;
  bool vbSerialiseConteneur(CObjetConteneur* pclConteneur, int nOptions) override;

  // Reading hooks.
  bool vbAvantDeserialiseClasse(CKLClass* pclClasse) override;
  bool vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                               ISourceAssociation* piSource) override;
  bool vbAvantDeserialiseMembre() override;
  bool vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) override;
  bool vbApresDeserialiseInstance() override;
  int veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) override;
  int veLitEnteteStructureInstanceSuivante(int nNumero) override;
  bool vbDeserialiseTableau_USC(CObjetTableau* pclTableau) override;
  bool vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) override;
  bool vbDeserialiseConteneur(CObjetConteneur* pclConteneur) override;

  // ---- Element encoders: nNombre values of a type, nTaille bytes apart.
  bool __bSerialise(const unsigned char* pby, const CTypeCommun& clType, int nNombre, unsigned long nTaille);
  // The array block of an array object / of a fixed array's elements.
  bool __SerialiseTableau(CObjetTableau* pclTableau);
  bool __SerialiseTableauFixe(const CKLCommunArray& clDescription, const unsigned char* pbyElements);
  void __SerialiseType(const CTypeCommun& clType);
  // The complete type of an associative array's values (the class or
  // structure named).
  void __SerialiseTypeComplet(const CTypeCommun& clType);
  // One dynamic value as a variant block; false when a nested value fails.
  bool __bSerialiseVariant(const unsigned char* pby);
  bool __SerialiseTableauAssociatif(CObjetAssociatif* pclTableau);
  bool __SerialiseConteneur(CObjetConteneur* pclConteneur);
  // The class descriptions (u32 N and N sections).
  void __SerialiseDescriptionClasse(CVJBuffer& clBloc);
  // A name: Windows-1252 in compatibility-16 mode, else the marked UTF-8
  // string.
  void __EcritChaineCompatibleAlgo16(CVJBuffer& clBuffer, const wchar_t* psz) const;

  // ---- Value reading.
  EDeserialise __eDeserialise(STDeserialise& st);
  // Moves over one stream value of a type; false when it is damaged.
  bool __bDecalePointeurDonnees(const CTypeCommun& clType);
  // The position of the read cursor in the data block.
  u64 nGetCurseur() const noexcept { return m_nCurseur; }

  const CVJBuffer& clGetDonnees() const noexcept { return m_clDonnees; }

 private:
  // ---- Bounded reads in the data block: false past its end.
  bool __bLit(u64& nPosition, void* p, u64 n) const;
  bool __bLitU32(u64& nPosition, u32& n) const { return __bLit(nPosition, &n, 4); }
  bool __bLitU16(u64& nPosition, u16& n) const { return __bLit(nPosition, &n, 2); }
  bool __bVerifieMarque(u64& nPosition, u32 nMarque) const;
  // Skips one value of a type at a position.
  bool __bDecale(u64& nPosition, const CTypeCommun& clType) const;
  bool __bDecaleBloc(u64& nPosition, u32 nDebut, u32 nFin) const;
  // Skips one whole instance record at the position (through its class
  // description).
  bool __bDecaleInstance(u64& nPosition) const;
  bool __bDecaleNiveau(u64& nPosition, const CSerialiseClasse& clClasse) const;
  // Locates every instance record after the position (once).
  bool __bLocaliseInstances();
  // The class block of the container.
  bool __bDeserialiseDescriptionClasse(const unsigned char* pby, u32 nTaille);
  // One value of the type read from the position into the destination.
  EDeserialise __eDeserialiseUn(u64& nPosition, const CTypeCommun& clSource, unsigned char* pbyDestination,
                                const CTypeCommun& clDestination, ISourceAssociation* piSource);
  EDeserialise __eDeserialiseGenerique(u64& nPosition, const CTypeCommun& clSource, unsigned char* pbyDestination,
                                       const CTypeCommun& clDestination);
  bool __bDeserialiseTableauFixe(u64& nPosition, unsigned char* pbyDestination, const CTypeCommun& clDestination);
  bool __bDeserialiseTableauObjet(u64& nPosition, CObjetTableau* pclTableau);
  bool __bDeserialiseVariant(u64& nPosition, unsigned char* pbyDestination);
  bool __bDeserialiseTypeComplet(u64& nPosition, CTypeCommun& clType);
  bool __bDeserialiseTableauAssociatif(u64& nPosition, CObjetAssociatif* pclTableau);
  bool __bDeserialiseConteneur(u64& nPosition, CObjetConteneur* pclConteneur);
  friend class CSerialiseConteneurBIN;

  CVJBuffer m_clDonnees;  // writing: the data block
  bool m_bCompatible16 = false;
  // Reading.
  const unsigned char* m_pbyDonnees = nullptr;  // the data block (the source's bytes)
  u64 m_nTailleDonnees = 0;
  u64 m_nCurseur = 0;
  u32 m_nVersion = 0;
  bool m_bLocalise = false;
  std::vector<u64> m_tabPositionInstance;  // the position of each stream record, by number
};

}  // namespace vj
