/*
 * Resets the background music and carries it to and from two forms, a binary archive and the XML
 * element "AudioBGMusic". Both forms hold the same four settings and the tracks in play order, so
 * a new field has to be added to each of them.
 */
#include "document/BackgroundMusicSettings.h"

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CBackgroundMusicSettings, 1)

void CBackgroundMusicSettings::Reset() {
  Tracks.clear();
  ShuffleMode = 0;
  Repeat = 1;
  BackVolume = 255;
  EffectsVolume = 255;
}

// One body serves both directions, so the order of the calls is the binary format: moving a line
// breaks archives already stored.
void CBackgroundMusicSettings::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, ShuffleMode);
  kwobjects::Transfer(ar, Repeat);
  kwobjects::Transfer(ar, BackVolume);
  kwobjects::Transfer(ar, EffectsVolume);
  if (ar.IsStoring()) {
    ar.WriteStringList(Tracks);
  } else {
    Tracks.clear();
    ar.ReadStringList(Tracks);
    TrackArray = Tracks;
  }
}

bool CBackgroundMusicSettings::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "AudioBGMusic")) return false;
  XmlWriteInt(doc, "ShuffleMode", ShuffleMode);
  XmlWriteInt(doc, "Repeat", Repeat);
  XmlWriteInt(doc, "BackVolume", BackVolume);
  XmlWriteInt(doc, "EffectsVolume", EffectsVolume);
  if (kwdoc::AddAndEnter(doc, "Tracks")) {
    for (const std::string& track : Tracks) XmlWriteString(doc, "Track", track);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

bool CBackgroundMusicSettings::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::AcceptElement(doc, "AudioBGMusic")) return false;
  XmlReadLong(doc, "ShuffleMode", ShuffleMode);
  XmlReadLong(doc, "Repeat", Repeat);
  XmlReadLong(doc, "BackVolume", BackVolume);
  XmlReadLong(doc, "EffectsVolume", EffectsVolume);
  // Emptied before the look-up, so an element without "Tracks" leaves no tracks from before.
  Tracks.clear();
  if (kwdoc::EnterFromStart(doc, "Tracks")) {
    while (doc.FindChildElement("Track")) Tracks.push_back(doc.GetData());
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
