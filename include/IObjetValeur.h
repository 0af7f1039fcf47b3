// IObjetValeur: the value interface through which a component serves the
// members of its objects by name (the machine's member accessor calls it).
// Reference counted: its first operation adds a reference, its second gives
// one back. Slots 3 to 7 belong to the component's other uses and are kept
// in place. The four member operations answer 0 when done, 0x80000001 when
// the component reported an error (already in the error object), 0x80000002
// when it asks for the value as a dynamic value instead; any other answer is
// a failure to report.
#pragma once

namespace vj {

class CAny;
class CCtxInfo;
class CINiveauPileCommun;
class CXError;

class IObjetValeur {
 public:
  static constexpr unsigned int kFAIT = 0;
  static constexpr unsigned int kERREUR_SIGNALEE = 0x80000001u;
  static constexpr unsigned int kPAR_VALEUR_DYNAMIQUE = 0x80000002u;

  virtual unsigned int vAddRef() = 0;
  virtual unsigned int vRelease() = 0;
  virtual void vReserveIObjetValeur3() {}
  virtual void vReserveIObjetValeur4() {}
  virtual void vReserveIObjetValeur5() {}
  virtual void vReserveIObjetValeur6() {}
  virtual void vReserveIObjetValeur7() {}
  // Reads the member into the slot the level stands for.
  virtual unsigned int vnLitMembre(const wchar_t* pszNom, CINiveauPileCommun* piNiveau, int nReserve,
                                   CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // Gives the member as a dynamic value.
  virtual unsigned int vnLitMembreAny(const wchar_t* pszNom, CAny& clValeur) = 0;
  // Writes the slot's value into the member.
  virtual unsigned int vnEcritMembre(const wchar_t* pszNom, CINiveauPileCommun* piNiveau) = 0;
  // Takes the member's new value as a dynamic value.
  virtual unsigned int vnEcritMembreAny(const wchar_t* pszNom, CAny& clValeur) = 0;

 protected:
  ~IObjetValeur() = default;
};

}  // namespace vj
