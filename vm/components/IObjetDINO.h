// IObjetDINO: what the native classes ask of the language face of a
// component object (CObjetDINO, which comes with the classes and component
// objects): whether it serialises itself in a format; and the language face
// of an object that a component hands over.
#pragma once

namespace vj {

class IObjetComposante;

class IObjetDINO {
 public:
  // True when the object writes and reads itself in that format
  // (CSerialise::eFORMAT).
  virtual bool vbSerialisationSpecifique(int eFormat) = 0;

  // The language face of a component object: the machine's one wrapper
  // (CObjetDINO::s_pclGetKLObjetDINO, strong when nFlag is not 0); null
  // for none.
  static IObjetDINO* s_pclGetKLObjetDINO(IObjetComposante* piObjet, int nFlag);

 protected:
  ~IObjetDINO() = default;
};

}  // namespace vj
