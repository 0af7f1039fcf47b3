// The visitors of the JSON built-ins (VariantVersJSON, JSONVersVariant):
//
// - CSerialiseAnyJSON walks a variant tree (CObjetAny::s_eParcourt) and
//   writes it into a JSON generator: a variant with members as an object
//   (members in their order, a name met twice written twice), an array, a
//   class instance and a dynamic structure through the JSON serialiser's
//   writers (CSerialiseJSON), any other value as the generator writes it.
//   The JSON serialiser also calls bSerialise for the variant objects it
//   meets. A member that fails fails its object (answer 3): no text is
//   returned with a name whose value is missing. Objects and arrays
//   nested deeper than the JSON reader takes (IContenuJSON::kPROFONDEUR_MAX
//   on one thread, every level counted whichever writer opens it:
//   CNiveauEcritureJSON) fail with error 2602 before the walk runs out of
//   stack.
// - CDeserialiseAnyJSON, CDeserialiseObjetAnyJSON and
//   CDeserialiseTableauAnyJSON walk a parsed JSON document
//   (include/IVisiteurJSON.h) and build a variant: an object becomes a
//   variant with members (type 143) keeping the JSON names, their order
//   and their duplicates; an array a variant array (type 142) of the same
//   length; scalars plain values as the component types them.
//
// Every visitor lives on the stack of one call.
#pragma once

#include "include/IVisiteurJSON.h"
#include "vm/objects/CObjetAny.h"

namespace vj {

class CVM;
class CXError;
class IGenerateurJSON;

class CSerialiseAnyJSON final : public CVisiteurAny {
 public:
  CSerialiseAnyJSON(CVM* pclVM, CXError* pclErreur, IGenerateurJSON* piGenerateur)
      : m_pclVM(pclVM), m_pclErreur(pclErreur), m_piGenerateur(piGenerateur) {}
  int veVisiteValeur(const CAny& clValeur) override;
  int veVisiteObjet(CObjetAny* pclVariant) override;
  int veVisiteMembre(CObjetAny* pclMembre) override;
  int veVisiteTableau(CObjetTableau* pclTableau) override;
  int veVisiteClasse(CInstanceClasse* pclInstance) override;
  int veVisiteStructure(CObjetStructureDynamique* pclStructure) override;
  // One variant object written as veVisiteObjet writes it.
  bool bSerialise(CObjetAny* pclVariant);

 private:
  CVM* m_pclVM;
  CXError* m_pclErreur;
  IGenerateurJSON* m_piGenerateur;
};

class CDeserialiseAnyJSON final : public IVisiteurJSON {
 public:
  CDeserialiseAnyJSON(CAny* pclCible, CVM* pclVM, CXError* pclErreur)
      : m_pclCible(pclCible), m_pclVM(pclVM), m_pclErreur(pclErreur) {}
  int veVisiteValeur(CAny& clValeur) override;
  int veVisiteObjet(IObjetJSON& clObjet) override;
  int veVisiteTableau(ITableauJSON& clTableau) override;

 private:
  CAny* m_pclCible;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

class CDeserialiseObjetAnyJSON final : public IVisiteurJSON {
 public:
  CDeserialiseObjetAnyJSON(CObjetAny* pclCible, CVM* pclVM, CXError* pclErreur)
      : m_pclCible(pclCible), m_pclVM(pclVM), m_pclErreur(pclErreur) {}
  int veVisiteValeur(CAny& clValeur) override;
  int veVisiteObjet(IObjetJSON& clObjet) override;
  int veVisiteMembre(const CNomStandard& clNom, IElementJSON& clElement) override;
  int veVisiteTableau(ITableauJSON& clTableau) override;

 private:
  CObjetAny* m_pclCible;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

class CDeserialiseTableauAnyJSON final : public IVisiteurJSON {
 public:
  CDeserialiseTableauAnyJSON(CObjetTableau* pclCible, CVM* pclVM, CXError* pclErreur)
      : m_pclCible(pclCible), m_pclVM(pclVM), m_pclErreur(pclErreur) {}
  int veVisiteElement(IElementJSON& clElement) override;

 private:
  CObjetTableau* m_pclCible;
  CVM* m_pclVM;
  CXError* m_pclErreur;
  int m_nIndice = 0;  // the next element to fill
};

}  // namespace vj
