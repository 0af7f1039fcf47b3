// IKLComposante: the registry of what the language components declare, as
// the dynamic compiler (an outside component) looks names up in it. Called
// by slot: the order is fixed; the interface is version 12, compatible
// since 9.
//
// The tables searched here are filled and sorted when the compiler is
// prepared (one table per kind and language: 0 French, 1 English, 2
// Chinese; -1 is the machine's internal language). Searches by name ignore
// case and accents. A "description" is the registry's record of one
// declared name (its flags, its entry for each of eight targets, its three
// names); an "entry" is the row of the declaring component's own table.
// Everything given lives as long as the registry; texts are not to be
// freed. Release does nothing: the machine owns the registry.
#pragma once

#include <cstdint>

#include "include/IStdVersion.h"

namespace vj {

struct STKLFonction;
struct STKLConstante;
struct STKLVariable;
struct STDescElement;
struct STElementKL;
class CInfoComposante;
class CNomStandard;
class CVisiteurProprieteKL;
class IInformationComposante;
class ILangageCommun;
class IVisiteurElementKL;
enum eFAMILLEPROP : int;

class IKLComposante : public IStdVersion {
 public:
  virtual void Release() = 0;

  // French, English then Chinese: the first description found whose
  // target-0 entry exists gives the entry (and a function's identifier).
  // False when none. A variable that is not available is found but given
  // null.
  virtual bool bChercheFonction(const wchar_t* pszNom, const STKLFonction*& pstEntree, int& nIdentifiant) = 0;
  virtual bool bChercheConstante(const wchar_t* pszNom, const STKLConstante*& pstEntree) = 0;
  virtual bool bChercheVariable(const wchar_t* pszNom, const STKLVariable*& pstEntree) = 0;
  // The help text of the component that declares the function; empty when
  // none.
  virtual const wchar_t* pszGetFichierAide(const wchar_t* pszNom) = 0;
  // The range [nPremier, nDernier] of the language's sorted names that
  // begin with the prefix; false when none.
  virtual bool bFourchetteFoncEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) = 0;
  virtual bool bFourchetteConstEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) = 0;
  virtual bool bFourchetteVarEx(const wchar_t* pszPrefixe, int& nPremier, int& nDernier, int nLangue) = 0;
  // The target-0 entry of the description at an index of the language's
  // table; null outside (and for a variable that is not available).
  virtual const STKLFonction* pstGetFonctionEx(int nIndice, int nLangue) = 0;
  virtual const STKLConstante* pstGetConstanteEx(int nIndice, int nLangue) = 0;
  virtual const STKLVariable* pstGetVariableEx(int nIndice, int nLangue) = 0;
  virtual int nGetNbFonction(int nLangue) = 0;
  virtual int nGetNbConstante(int nLangue) = 0;
  virtual int nGetNbVariable(int nLangue) = 0;
  // By name (French, English, Chinese) or by index: the description, or
  // its entry for a target (the target-0 entry when that slot is empty).
  virtual const STDescElement* pstChercheDescFonction(const wchar_t* pszNom) = 0;
  virtual const STDescElement* pstGetDescFonction(int nIndice, int nLangue) = 0;
  virtual const STKLFonction* pstChercheDescFonctionCible(const wchar_t* pszNom, int nCible) = 0;
  virtual const STKLFonction* pstGetDescFonctionCible(int nIndice, int nLangue, int nCible) = 0;
  virtual const STDescElement* pstChercheDescConstante(const wchar_t* pszNom) = 0;
  virtual const STDescElement* pstGetDescConstante(int nIndice, int nLangue) = 0;
  virtual const STKLConstante* pstChercheDescConstanteCible(const wchar_t* pszNom, int nCible) = 0;
  virtual const STKLConstante* pstGetDescConstanteCible(int nIndice, int nLangue, int nCible) = 0;
  virtual const STDescElement* pstChercheDescVariable(const wchar_t* pszNom) = 0;
  virtual const STDescElement* pstGetDescVariable(int nIndice, int nLangue) = 0;
  virtual const STKLVariable* pstChercheDescVariableCible(const wchar_t* pszNom, int nCible) = 0;
  virtual const STKLVariable* pstGetDescVariableCible(int nIndice, int nLangue, int nCible) = 0;
  // Whether the name is a group prefix (the text before a last ".") of
  // that kind.
  virtual bool bGroupeVariableExiste(const wchar_t* pszNom) = 0;
  // pszGetFichierAide within a set of elements (the set does not change
  // the answer).
  virtual const wchar_t* pszGetFichierAideEx(const wchar_t* pszNom, const wchar_t* pszEnsemble) = 0;
  virtual ILangageCommun* piGetLangageCommun() = 0;
  virtual bool bGroupeFonctionExiste(const wchar_t* pszNom) = 0;
  virtual bool bGroupeConstanteExiste(const wchar_t* pszNom) = 0;
  // The element of a name (upper case without accents); null when none.
  virtual const STElementKL* pclGetElementKL(const wchar_t* pszNom) = 0;
  // Every kind (see veVisiteElementFiltre); 2 when a visit stops.
  virtual int veVisiteElementKL(IVisiteurElementKL& clVisiteur, int nLangue) = 0;
  // The name of a component's function by position; empty when missing.
  virtual const wchar_t* vpszGetNomFonction(int nComposante, int nPosition, int nLangue) = 0;
  // A native class's property name by index; empty when missing.
  virtual const wchar_t* vpszGetNomProprieteDINO(int nComposante, int nClasse, int nPropriete, int nLangue) = 0;
  virtual IInformationComposante* vpiGetIInformationComposante() = 0;
  // A component's function description by position; null outside.
  virtual const STDescElement* vpstGetFonction(int nComposante, int nPosition) = 0;
  // The properties of a family by number; a visitor's 1 stops the walk.
  virtual int veVisiteProprieteFamille(eFAMILLEPROP eFamille, CVisiteurProprieteKL* pclVisiteur) = 0;
  // Filter bit 0 functions, 1 constants, 2 variables, 3 generic
  // properties, 0x100 native classes; 2 when a visit stops or for a
  // language of 3 or more, else 0.
  virtual int veVisiteElementFiltre(IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nFiltre) = 0;
  // The number of component numbers scanned, and the reader of one (null
  // when none).
  virtual int vnGetNbComposante() = 0;
  virtual CInfoComposante* vpiGetInfoComposante(int nComposante) = 0;
  // A native class's name; empty when missing.
  virtual const wchar_t* vpszGetNomDINO(int nComposante, int nClasse, int nLangue) = 0;
  // The constant of an identifier (French table); null when none.
  virtual const STDescElement* vpstGetConstante(std::uintptr_t nIdentifiant) = 0;
  virtual int veGetProduitVersionSpeciale() = 0;
  // The element of a standard name (its written form, mapped); null when
  // none.
  virtual const STElementKL* vpclGetElementKL(const CNomStandard& clNom) = 0;

 protected:
  ~IKLComposante() = default;
};

}  // namespace vj
