// CObjetAvecProprieteStandard: a counted value object that can select one
// standard property of what it reaches (a date's year, a font's boldness)
// and then stand for that property: the selected number is -1 while it
// stands for the value itself. The property objects (CObjetProprieteStandard
// and its kin) stand for a property of another object.
//
// The class also holds the static operations that the standard properties
// of values share: the type of a property, the check of an operation's
// result code, and the shifts of a date-time, a duration, a date text and a
// time text by a part (year to millisecond, the durations' "in days" to "in
// milliseconds"). Part numbers are the standard property numbers; -1 is the
// whole value (shifted by a duration). Result codes: below 100 success; 105
// the part does not apply or the operand is not a duration; 110 a date
// shift failed; 111 a time shift failed; any other code of 100 or more
// comes from converting the operand and is passed on.
#pragma once

#include "vm/components/ILangagePropriete.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CDateTimeBase;
class CDureeBase;
class CTypeCommun;

class CObjetAvecProprieteStandard : public CObjetBase {
 public:
  static constexpr int kPROPRIETE_AUCUNE = -1;
  // Result codes of the shifts.
  static constexpr int kDECALE_NON_APPLICABLE = 105;
  static constexpr int kDECALE_DATE_INVALIDE = 110;
  static constexpr int kDECALE_HEURE_INVALIDE = 111;
  // The whole value as the part of a shift.
  static constexpr int kPARTIE_VALEUR = -1;

  // Selects a property; user error 1096 when one is selected already.
  bool vbSetProperty(int nPropriete, CXError* pclErreur) override;
  void vAnnulePropriete() override { m_nPropriete = kPROPRIETE_AUCUNE; }
  // True when a standard property is selected.
  bool vbPropriete() override { return m_nPropriete != kPROPRIETE_AUCUNE; }
  // With no property selected, a copy that selects n; with one, a new
  // object standing for property n of this one.
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;
  // The property of the request in the object's family (by the request's
  // table of numbers, else by name); user error 1180 (a name) or 1056 (no
  // name) when there is none. With a property selected, the root default.
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;
  int nGetPropriete() const noexcept { return m_nPropriete; }
  // Sets the property number as it stands (no check of a previous one).
  void SetPropriete(int n) noexcept { m_nPropriete = n; }

  // ---- Static operations of the standard properties.
  // The type word of property n of a family when the caller chooses it: the
  // string of the code's mode (19 in ANSI mode, else 16) for declared types
  // 121, 126 and 130; the string pointer of the mode (18 / 110) for 122, 127
  // and 131; 0 for any other type, for n = -1 and for an unknown property.
  static unsigned short _s_wGetTypeProprieteStandard(eFAMILLEPROP eFamille, int nPropriete, CVM* pclVM);
  // True for a code below 100; else false with the error of the code: 105
  // the caller's error (1014 increments, 1013 decrements), 110 user error
  // 1104, 111 user error 1103, 115 user error 1105, any other the invalid
  // conversion from the slot's type to the target type (place 93).
  static bool _s_bVerifieOperation(int nCode, int nErreurNonApplicable, const CTypeCommun& clTypeNiveau,
                                   unsigned short wTypeCible, CXError* pclErreur);
  // Shifts by nQuantite units of the part (+1 / -1 for an increment or a
  // decrement), times the operand when one is given (the value added or
  // subtracted). The result code.
  static int _s_nDecaleDateHeure(CDateTimeBase* pclValeur, int nPartie, CSLevel* pclOperande, long long nQuantite);
  static int _s_nDecaleDuree(CDureeBase* pclDuree, int nPartie, CSLevel* pclOperande, long long nQuantite);
  // A date text of 8 characters. The empty date (a text whose year, month
  // and day all read 0: the empty text, or zeros) has no year to move from:
  // 110, the text left as it was.
  template <typename T>
  static int _s_nDecaleDate(T* pszDate, int nPartie, CSLevel* pclOperande, long long nQuantite);
  // True for the empty date above (a null text included).
  template <typename T>
  static bool _s_bDateVide(const T* pszDate);
  // A time text HHMMSSmmm of nLongueur characters; a text too short for the
  // part (minutes need 3, seconds 5, milliseconds and the whole value 7) is
  // left as it is and the shift succeeds.
  template <typename T>
  static int _s_nDecaleHeure(T* pszHeure, int nPartie, CSLevel* pclOperande, long long nQuantite, int nLongueur);

 protected:
  CObjetAvecProprieteStandard() = default;
  explicit CObjetAvecProprieteStandard(int nPropriete) noexcept : m_nPropriete(nPropriete) {}
  CObjetAvecProprieteStandard(const CObjetAvecProprieteStandard& cl) : CObjetBase(), m_nPropriete(cl.m_nPropriete) {}

  i32 m_nPropriete = kPROPRIETE_AUCUNE;
};

}  // namespace vj
