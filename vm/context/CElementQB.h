// CElementQB: a database element named by compiled code (a data file, a
// query, a view, a connection, a link) as a value of the language. It keeps
// the element's name as the engine knows it, its kind (the engine's object
// type: 0 a data file, 8 a query, 9 a view, 2 a link, 6 and 7 connections)
// and the standard property it designates (none: the element itself), and
// asks the database context for everything. Reading pushes the property's
// value (with option bit 0, the element itself by reference), assigning
// writes it, incrementing reads, increments and writes back; naming a
// sub-element gives an item of the file or a parameter of a query.
//
// The object holds a reference on its database context for its life.
//
// CMaSourceQB: the same for the keyword of the current data source; read
// without a property it gives the source's name.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CContexteQB;

// The engine's object type of an element (its kind). The values named are
// the ones the machine tells apart; any other the engine gives is kept.
enum eQBOBJECTTYPE : int {
  QBOBJECTTYPE_FICHIER = 0,
  QBOBJECTTYPE_LIAISON = 2,
  QBOBJECTTYPE_CONNEXION = 6,
  QBOBJECTTYPE_CONNEXION_NATIVE = 7,
  QBOBJECTTYPE_REQUETE = 8,
  QBOBJECTTYPE_VUE = 9,
};

class CElementQB : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_QB;
  // Element kinds (the engine's object types).
  static constexpr eQBOBJECTTYPE kGENRE_FICHIER = QBOBJECTTYPE_FICHIER;
  static constexpr eQBOBJECTTYPE kGENRE_LIAISON = QBOBJECTTYPE_LIAISON;
  static constexpr eQBOBJECTTYPE kGENRE_CONNEXION = QBOBJECTTYPE_CONNEXION;
  static constexpr eQBOBJECTTYPE kGENRE_CONNEXION_NATIVE = QBOBJECTTYPE_CONNEXION_NATIVE;
  static constexpr eQBOBJECTTYPE kGENRE_REQUETE = QBOBJECTTYPE_REQUETE;
  static constexpr eQBOBJECTTYPE kGENRE_VUE = QBOBJECTTYPE_VUE;
  static constexpr const wchar_t* kMESSAGE_INCREMENTE = L"Incrementation d'une propriete d'un element QB";
  static constexpr const wchar_t* kMESSAGE_RUBRIQUE = L"Recuperation d'un ItemData a partir d'un fichier connu";

  // One reference taken on the context.
  CElementQB(const wchar_t* pszNom, eQBOBJECTTYPE eGenre, CContexteQB* pclContexte);
  explicit CElementQB(const CElementQB* pcl);

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CElementQB>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CElementQB>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CElementQB>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CElementQB>::Libere(p, n); }

  // A data file, a query or a view.
  bool bGenreFichier() const { return m_eGenre == kGENRE_FICHIER || m_eGenre == kGENRE_REQUETE || m_eGenre == kGENRE_VUE; }
  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  eQBOBJECTTYPE eGetGenre() const { return m_eGenre; }
  CContexteQB* pclGetContexte() const { return m_pclContexte; }

  int eGetType() override { return TYPE_ELEMENT_QB; }
  int veGetPropType() override { return 1; }
  int vnGetSize(CVM*, CXError*) override { return 0; }
  unsigned short vwGetFullType(CVM* pclVM) override;
  // Option bit 0: the slot designates this object (one reference).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // A data file, query or view that is no property: the whole object of
  // the slot copied into the file's current record (s_bAffecteFichier).
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // A data file, query or view hands itself to the constructor's data
  // source case; other kinds are not taken (2).
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  // The value of the slot into the current record of a file: a native
  // object of the engine's record class (short type identifier 7, 7) by
  // the engine's own copy, under the object's lock; any other value by
  // object mapping onto the file's items. False with the error filled.
  static bool s_bAffecteFichier(const wchar_t* pszFichier, CContexteQB* pclContexte, const CSLevel* pclValeur,
                                CVM* pclVM, CXError* pclErreur);
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override { return __bIncremente(true, pclVM, pclErreur); }
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override { return __bIncremente(false, pclVM, pclErreur); }
  // Without a property: 1089 (file kinds), 1090 (links) or 1091 with the name.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  // An item of the file; of a query, a parameter when it is no item; 1070
  // for a link, 1022 otherwise.
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;

 protected:
  ~CElementQB() override;
  // The property asked of the context: the one designated, or 0.
  int _nProprieteContexte() const { return nGetPropriete() == kPROPRIETE_AUCUNE ? 0 : nGetPropriete(); }
  // The property's value; 1066 with the name when the context refused it
  // without an error of its own.
  bool _bLitPropriete(CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  bool _bEcritPropriete(const CAny& clValeur, CVM* pclVM, CXError* pclErreur);

 private:
  bool __bIncremente(bool bIncremente, CVM* pclVM, CXError* pclErreur);

  CContexteQB* m_pclContexte;  // one reference
  CXYString<wchar_t> m_sNom;
  eQBOBJECTTYPE m_eGenre;
};

class CMaSourceQB final : public CElementQB {
 public:
  static constexpr int kPOOL = recyclage::POOL_MA_SOURCE_QB;
  using CElementQB::CElementQB;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CMaSourceQB>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CMaSourceQB>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CMaSourceQB>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CMaSourceQB>::Libere(p, n); }

  // Without a property (or property 0): the source's name as a wide string.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  CGeneriqueObjet* vpiCopie() override;

 private:
  ~CMaSourceQB() override = default;
};

}  // namespace vj
