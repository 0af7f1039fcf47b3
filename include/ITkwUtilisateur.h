// ITkwUtilisateur: the user-rights object of an application (object 31 of
// the user-rights component, component 2, version 3, named
// "TkwUtilisateur"). The main machine asks it of the library shop when the
// project's user-rights mode is not 0, starts it (slot 17), logs the user in
// (slot 10), and while the application runs asks it whether an element may be
// used (slot 20) and has it load its part of a component (slot 22). Bound by
// position: the slots are in this order, the unnamed ones reserved.
//
// Answers: b operations are false on failure with the error given filled.
// The object lives from the start of the user rights to the end of the
// application; Release (slot 6) gives the machine's reference back.
#pragma once

#include "include/IStdVersion.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class ILibShop;
class IQBContextExtended;
class IVM;
struct STTessaroUtilisateur;

class ITkwUtilisateur : public IStdVersion {
 public:
  static constexpr int kOBJET = 31;
  static constexpr int kCOMPOSANTE = 2;
  static constexpr int kVERSION = 3;
  static constexpr const wchar_t* kNOM = L"TkwUtilisateur";

  virtual int Release() = 0;                              // 6
  virtual void TkwUtilisateur_EmptySlot_7() {}            // 7
  virtual void TkwUtilisateur_EmptySlot_8() {}            // 8
  virtual void TkwUtilisateur_EmptySlot_9() {}            // 9
  // The user's log-in for the project. *pbContinue is 1 on entry; the
  // object clears it when the application must stop without error.
  virtual bool vbConnecte(const wchar_t* pszProjet, signed char* pbContinue, CXError* pclErreur) = 0;  // 10
  virtual void TkwUtilisateur_EmptySlot_11() {}           // 11
  virtual void TkwUtilisateur_EmptySlot_12() {}           // 12
  virtual void TkwUtilisateur_EmptySlot_13() {}           // 13
  virtual void TkwUtilisateur_EmptySlot_14() {}           // 14
  virtual void TkwUtilisateur_EmptySlot_15() {}           // 15
  virtual void TkwUtilisateur_EmptySlot_16() {}           // 16
  // The start: the project machine, the library shop, the project's engine
  // context (or none), the error, the directory of the application, the
  // settings (their first word the mode to run), the user-rights directory,
  // the rights directory, an extra text and the connection history byte.
  virtual bool vbDemarre(IVM* piVM, ILibShop* piShop, IQBContextExtended* piContexte, CXError* pclErreur,
                         const wchar_t* pszRepertoire, const STTessaroUtilisateur* pstParametres,
                         const wchar_t* pszRepertoireTKX, const wchar_t* pszRepertoireDroits, const wchar_t* pszTexte,
                         u8 bHistorique) = 0;  // 17
  virtual void TkwUtilisateur_EmptySlot_18() {}           // 18
  virtual void TkwUtilisateur_EmptySlot_19() {}           // 19
  // May the element of that name be used (pContexte: the caller's context,
  // or none)?
  virtual bool vbAutoriseElement(const wchar_t* pszNom, void* pContexte) = 0;  // 20
  virtual void TkwUtilisateur_EmptySlot_21() {}           // 21
  // The user-rights part of a component loaded for a machine; what the
  // object gives back (none: nothing).
  virtual void* vpChargeComposant(IVM* piVM, const wchar_t* pszNom) = 0;  // 22
  // The name of the extra component set of the user rights.
  virtual const wchar_t* vpszGetNomEnsembleSupplementaire() = 0;  // 23

 protected:
  ~ITkwUtilisateur() = default;
};

}  // namespace vj
