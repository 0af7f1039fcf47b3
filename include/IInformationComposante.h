// IInformationComposante: the machine's component information, which knows
// the names of the entries of every component's declaration tables.
//
// Operations in slot order. A name comes back as the machine's own wide
// text (not to be freed, living as long as the registry); the registry
// answers an empty text when anything is missing. Callers also accept null.
#pragma once

namespace vj {

struct STKLFonction;   // a row of a component's function table
struct STKLConstante;  // a row of its constant table
struct STKLVariable;   // a row of its variable table
struct STKLPropriete;  // a row of its property table

// Language selector of the name functions: 0 French, 1 English, 2 Chinese;
// -1 (what the libraries pass) is the machine's internal language.
enum ELangueKL : int { ELANGUEKL_DEFAUT = -1 };

class IInformationComposante {
 public:
  // The function of a table entry (its component and function identifier).
  virtual const wchar_t* vpszGetNomFonction(const STKLFonction* pstFonction, ELangueKL eLangue) = 0;
  // A component's function by its position in the component's table.
  virtual const wchar_t* vpszGetNomFonctionNumero(int nComposante, int nPosition, ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomConstante(const STKLConstante* pstConstante, ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomVariable(const STKLVariable* pstVariable, ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomPropriete(const STKLPropriete* pstPropriete, ELangueKL eLangue) = 0;
  // A property and an accessor of a native object (class index, element
  // index): no name is known for them, an empty text.
  virtual const wchar_t* vpszGetNomProprieteObjet(int nComposante, int nClasse, int nPropriete,
                                                  ELangueKL eLangue) = 0;
  virtual const wchar_t* vpszGetNomAccesseurObjet(int nComposante, int nClasse, int nAccesseur,
                                                  ELangueKL eLangue) = 0;

 protected:
  ~IInformationComposante() = default;
};

}  // namespace vj
