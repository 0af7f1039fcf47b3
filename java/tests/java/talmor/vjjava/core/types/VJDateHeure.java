package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 26. */
public class VJDateHeure extends VJObjet {
  public VJDateHeure(String v) { super(26, v); }
}
