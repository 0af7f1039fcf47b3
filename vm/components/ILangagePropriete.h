// The views of the properties that components declare, as the machine hands
// them to its own walks and to reflection:
// - ILangagePropriete: one property of one property family (what elements
//   of the family can read or write it, its type, number and options);
// - ILangageProprieteGenerique: the properties of every family that share
//   one name;
// - CVisiteurProprieteKL: a visitor of the properties of a family.
// Slot orders are the machine's; the _OBSOLETE and _DEPRECATED operations
// keep their places and give their fixed answers.
//
// Property families (eFAMILLEPROP) are numbered 0 to 8 by the component that
// declares them: the machine's own properties are family 2, the database
// engine's family 1, the user interface's windows family 3 and reports
// family 4 (CGestComposante.h gives the whole table).
#pragma once

#include "include/IInformationComposante.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTypeCommun;
class ILangageProprieteGenerique;

enum eFAMILLEPROP : int {
  FAMILLEPROP_0 = 0,
  FAMILLEPROP_QB = 1,        // the database engine
  FAMILLEPROP_VM = 2,        // the machine's standard properties
  FAMILLEPROP_FENETRE = 3,   // windows and their controls
  FAMILLEPROP_ETAT = 4,      // reports and their controls
  FAMILLEPROP_5 = 5,
  FAMILLEPROP_6 = 6,
  FAMILLEPROP_7 = 7,
  FAMILLEPROP_8 = 8,
};
inline constexpr int kNB_FAMILLEPROP = 9;

// The three languages in which a property has a name.
inline constexpr int kNB_LANGUE_PROPRIETE = 3;

class ILangagePropriete {
 public:
  // The per-element capabilities: an element exists for the property when
  // it can read or write it.
  virtual bool vbExisteElement(unsigned short nElement) = 0;
  virtual bool vbCanReadElement(unsigned short nElement) = 0;
  virtual bool vbCanWriteElement(unsigned short nElement) = 0;
  // The declared type word without the null flag.
  virtual unsigned short vwGetFullType() = 0;
  virtual int vwGetNumProp() = 0;
  virtual bool vbLectureSeulementTout() = 0;
  virtual bool vbEcritureSeulementTout() = 0;
  virtual u64 vnGetOptionKL() = 0;
  virtual eFAMILLEPROP veGetFamille() = 0;
  // The number of the component that declares it.
  virtual int vnGetNumeroDLL() = 0;
  virtual bool vbExisteType_OBSOLETE() = 0;
  virtual bool vbCanReadType_OBSOLETE() = 0;
  virtual bool vbCanWriteType_OBSOLETE() = 0;
  virtual const CTypeCommun* vpclGetType() = 0;
  virtual const CTypeCommun& vclGetType() = 0;
  virtual int vnGetIndiceAssistance() = 0;
  virtual ILangageProprieteGenerique* vpiGetProprieteGenerique_DEPRECATED() = 0;
  // The property of the same name in another family (null when none).
  virtual ILangagePropriete* vpiGetPropertyFamille(eFAMILLEPROP eFamille) = 0;
  // Its name in a language (the empty text when it has no name).
  virtual const wchar_t* vpszGetNom(ELangueKL eLangue) = 0;
  // The property kind (5: the object's treatment, 8, 9: the families'
  // special properties; 0 otherwise).
  virtual int veGetPropriete() = 0;

 protected:
  ~ILangagePropriete() = default;
};

class ILangageProprieteGenerique {
 public:
  virtual const wchar_t* vpszGetNom() = 0;
  virtual ILangagePropriete* vpiGetPropertyFamille(eFAMILLEPROP eFamille) = 0;
  virtual int vnGetNbProperty_OBSOLETE() = 0;
  virtual bool vbGetFirstProperty_OBSOLETE() = 0;
  virtual bool vbGetNextProperty_OBSOLETE() = 0;
  virtual int veGetLangue_OBSOLETE() = 0;
  virtual const wchar_t* vpszGetTraduction_OBSOLETE() = 0;
  virtual bool vbVisibleGlobal() = 0;
  virtual bool vbLectureSeulementTout() = 0;
  virtual bool vbEcritureSeulementTout() = 0;
  virtual u64 vnGetOptionKL() = 0;
  virtual ILangagePropriete* vpiGetPropertyDLL_OBSOLETE(int nComposante) = 0;
  virtual const wchar_t* vpszGetNomLangue(ELangueKL eLangue) = 0;
  virtual const wchar_t* const* vpszGetTabNom() = 0;
  virtual bool vbProprieteDINO() = 0;
  virtual bool vbForceGenerique() = 0;
  virtual int veGetPropriete(eFAMILLEPROP eFamille) = 0;

 protected:
  ~ILangageProprieteGenerique() = default;
};

// A walk over the properties of a family (CGestComposante::veVisiteProprieteFamille):
// an answer of 1 stops the walk.
class CVisiteurProprieteKL {
 public:
  virtual int vnGetVersionCVisiteurPropriete() { return 1; }
  virtual int veVisitePropriete(ILangagePropriete* piPropriete) = 0;

 protected:
  ~CVisiteurProprieteKL() = default;
};

}  // namespace vj
