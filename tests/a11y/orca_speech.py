#!/usr/bin/python3
"""Orca, the screen reader, with a speech output that writes what it says to a file instead of a
synthesiser: one utterance a line.

Usage: orca_speech.py PREFS_DIR SPEECH_FILE [DEBUG_FILE]

Orca's own launcher is left aside: it refuses to start beside any other Orca of the same user
on the machine (a developer's own, another run's), and it takes its speech output from the
settings of a real desktop. This one starts the same Orca with its settings in PREFS_DIR.
"""

import sys

from orca import debug, settings, speechserver

_out = None


class FileSpeech(speechserver.SpeechServer):
    """A speech output with one voice that writes each utterance, whole, as a line."""

    _active = None

    @staticmethod
    def getFactoryName():
        return "fichier"

    @staticmethod
    def getSpeechServers():
        return [FileSpeech.getSpeechServer(None)]

    @staticmethod
    def getSpeechServer(info=None):
        if FileSpeech._active is None:
            FileSpeech._active = FileSpeech()
        return FileSpeech._active

    @staticmethod
    def shutdownActiveServers():
        FileSpeech._active = None

    def getInfo(self):
        return ["fichier", "fichier"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _write(text)

    def speakUtterances(self, utteranceList, acss=None, interrupt=True):
        for text in utteranceList:
            self.speak(text, acss, interrupt)

    def speakCharacter(self, character, acss=None):
        _write(character)

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            self.speak(context.utterance, acss)


def _write(text):
    # One line per utterance, even for text that holds line breaks.
    _out.write(" ".join(str(text).split()) + "\n")
    _out.flush()


# Orca looks the factory up by module name ("orca.NAME", then "NAME"): this module stands as one.
SpeechServer = FileSpeech


def main():
    global _out
    prefs, speech_file = sys.argv[1], sys.argv[2]
    _out = open(speech_file, "a", encoding="utf-8")
    sys.modules["fenu_orca_speech"] = sys.modules[__name__]
    if len(sys.argv) > 3:
        debug.debugLevel = debug.LEVEL_ALL
        debug.eventDebugLevel = debug.LEVEL_OFF
        debug.debugFile = open(sys.argv[3], "w", buffering=1)
    # Defaults read when the settings are activated: nothing else than this output, no braille,
    # no key echo (the keys are the test's, not what is to be heard), no sounds.
    settings.speechServerFactory = "fenu_orca_speech"
    settings.speechFactoryModules = ["fenu_orca_speech"]
    settings.speechServerInfo = None
    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {"enableBraille": False, "enableKeyEcho": False, "enableEchoByCharacter": False,
                             "enableEchoByWord": False, "enableSound": False, "enableSpeech": True,
                             # Where a row stands in its list (« 2 of 8 »), as people who need it turn on.
                             "enablePositionSpeaking": True,
                             "speechServerFactory": "fenu_orca_speech", "speechServerInfo": None})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
