package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 25. */
public class VJHeure extends VJObjet {
  public VJHeure(String v) { super(25, v); }
}
