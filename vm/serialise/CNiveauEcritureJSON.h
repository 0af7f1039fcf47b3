// CNiveauEcritureJSON: one object or array being written into JSON on this
// thread. Every writer that opens an object or an array holds one for the
// time it writes it: the variant objects of the JSON built-ins
// (CSerialiseAnyJSON) and the arrays, class instances, structures, points
// and component objects of the JSON serialiser (CSerialiseJSON), whichever
// writes inside which. A level deeper than the JSON reader takes
// (IContenuJSON::kPROFONDEUR_MAX) is refused with error 2602, as a value
// that cannot be written, before the writing runs out of native stack; it
// is not counted.
#pragma once

namespace vj {

class CXError;

class CNiveauEcritureJSON {
 public:
  explicit CNiveauEcritureJSON(CXError* pclErreur);
  ~CNiveauEcritureJSON();
  CNiveauEcritureJSON(const CNiveauEcritureJSON&) = delete;
  CNiveauEcritureJSON& operator=(const CNiveauEcritureJSON&) = delete;

  // False when the level was refused (the error is set).
  bool bAccepte() const { return m_bAccepte; }

 private:
  bool m_bAccepte;
};

}  // namespace vj
