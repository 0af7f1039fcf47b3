// CXCallMethodVM: one call of a language procedure through the machine
// that runs it (the error assistance's procedures, the context's callbacks).
//
// The procedure objects of the machine do not say which machine runs them,
// so the caller gives it (the context's own, piGetVM); the call holds one
// reference of it for its life. Parameters are pushed with bPushParam;
// bCall runs the procedure with them. Parameters pushed but never run are
// cancelled on the machine at the end.
#pragma once

#include "db/module/CXErrorModule7.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class IAppelMethode;
class IVM;

class CXCallMethodVM {
 public:
  // The machine's notices around a call of a kind other than 0.
  static constexpr unsigned int kACTION_AVANT_APPEL = 16;
  static constexpr unsigned int kACTION_APRES_APPEL = 17;

  // piVM null: no machine (bCall then answers !bEchecSansVM). With
  // bParametreOptionnel the machine learns that the next parameter is
  // optional. nGenreAppel 0: no notice around the call.
  CXCallMethodVM(IAppelMethode* piMethode, IVM* piVM, bool bEchecSansVM, bool bParametreOptionnel,
                 unsigned int nGenreAppel);
  ~CXCallMethodVM();
  CXCallMethodVM(const CXCallMethodVM&) = delete;
  CXCallMethodVM& operator=(const CXCallMethodVM&) = delete;

  IVM* piGetVM() const { return m_piVM; }
  // Pushes one parameter of the pending call; false with the call's error
  // filled when the machine refuses it (or there is none).
  bool bPushParam(const CAny* pclValeur);
  // Runs the procedure with the pushed parameters, its return value into
  // pclResultat when given. True when it ran without error.
  bool bCall(CAny* pclResultat);
  // The error of the last push or call.
  CXError* pclGetError() { return &m_clErreur; }

 private:
  IAppelMethode* m_piMethode;
  IVM* m_piVM;  // one reference, or null
  _CXErrorModule7 m_clErreur;
  bool m_bEchecSansVM;
  unsigned int m_nGenreAppel;
  int m_nParametres = 0;  // pushed for the pending call
};

}  // namespace vj
