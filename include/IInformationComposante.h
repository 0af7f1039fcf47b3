// IInformationComposante: the machine's component information, which knows
// the names of the entries of every component's declaration tables.
//
// Only the three operations the libraries call are declared here; the
// machine's interface carries more, added here when a library needs them.
// A name comes back as the machine's own wide text (not to be freed), null
// when the entry has none.
#pragma once

namespace vj {

struct STKLFonction;   // a row of a component's function table
struct STKLConstante;  // a row of its constant table
struct STKLPropriete;  // a row of its property table

// Language selector of the name functions; the libraries pass -1.
enum ELangueKL : int { ELANGUEKL_DEFAUT = -1 };

class IInformationComposante {
 public:
  virtual const wchar_t* vpszGetNomFonction(const STKLFonction* pstFonction, ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomConstante(const STKLConstante* pstConstante, ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomPropriete(const STKLPropriete* pstPropriete, ELangueKL eLangue) = 0;

 protected:
  ~IInformationComposante() = default;
};

}  // namespace vj
