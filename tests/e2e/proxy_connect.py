"""Un proxy HTTP CONNECT pour le monde de bout en bout, comme celui d'une entreprise : il résout
les noms du service par sa propre table (le DNS du monde ne les connaît pas), relaie les octets
du tunnel, et note chaque demande avec son agent utilisateur (la vérification d'ixo dit
« ixo/… », le moteur dit le sien)."""
import select
import socket
import threading
import time


class ProxyConnect:
    def __init__(self, table, adresse=("127.0.0.1", 3128)):
        self.table = {h.lower(): cible for h, cible in table.items()}  # hôte → (adresse, port)
        self.demandes = []  # (hôte, port, agent, réponse)
        self.enAttente = []  # (hôte, agent) des demandes reçues, avant toute réponse
        self.retardIxo = 0  # secondes avant de répondre à la vérification d'ixo
        self.refusIxo = None  # un statut (404…) rendu à la vérification d'ixo seule, le moteur passant
        self.verrou = threading.Lock()
        self.ouvertes = set()
        self.fin = False
        self.ecoute = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.ecoute.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.ecoute.bind(adresse)
        self.ecoute.listen(32)
        self.adresse = "http://%s:%d" % adresse
        threading.Thread(target=self.servir, daemon=True).start()

    def servir(self):
        while not self.fin:
            try:
                pret, _, _ = select.select([self.ecoute], [], [], 0.1)
                if pret:
                    client, _ = self.ecoute.accept()
                    threading.Thread(target=self.traiter, args=(client,), daemon=True).start()
            except (OSError, ValueError):
                return

    def noter(self, *demande):
        with self.verrou:
            self.demandes.append(demande)

    def traiter(self, client):
        with self.verrou:
            self.ouvertes.add(client)
        amont = None
        try:
            client.settimeout(10)
            requete = b""
            while b"\r\n\r\n" not in requete and len(requete) < 16384:
                morceau = client.recv(4096)
                if not morceau:
                    return
                requete += morceau
            lignes = requete.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
            methode, cible, _ = (lignes[0].split(" ") + ["", "", ""])[:3]
            agent = next((l.split(":", 1)[1].strip() for l in lignes[1:] if l.lower().startswith("user-agent:")), "")
            hote, _, port = cible.rpartition(":")
            hote = hote.strip("[]").lower()
            with self.verrou:
                self.enAttente.append((hote, agent))
            if agent.startswith("ixo/") and self.retardIxo:
                time.sleep(self.retardIxo)
            if agent.startswith("ixo/") and self.refusIxo:
                self.noter(hote, int(port) if port.isdigit() else port, agent, self.refusIxo)
                client.sendall(b"HTTP/1.1 %d Refus\r\nContent-Length: 0\r\n\r\n" % self.refusIxo)
                return
            if methode != "CONNECT" or not port.isdigit():
                self.noter(hote, port, agent, 405)
                client.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                return
            # Comme un proxy qui ne peut résoudre l'hôte : 502.
            destination = self.table.get(hote)
            if destination is None:
                self.noter(hote, int(port), agent, 502)
                client.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                return
            try:
                amont = socket.create_connection((destination[0], int(port)), timeout=5)
            except OSError:
                self.noter(hote, int(port), agent, 504)
                client.sendall(b"HTTP/1.1 504 Gateway Timeout\r\nContent-Length: 0\r\n\r\n")
                return
            self.noter(hote, int(port), agent, 200)
            client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            with self.verrou:
                self.ouvertes.add(amont)
            client.settimeout(None)
            amont.settimeout(None)
            while not self.fin:
                pretes, _, _ = select.select([client, amont], [], [], 0.5)
                for p in pretes:
                    donnees = p.recv(65536)
                    if not donnees:
                        return
                    (amont if p is client else client).sendall(donnees)
        except (OSError, ValueError):
            pass
        finally:
            for p in (client, amont):
                if p is not None:
                    with self.verrou:
                        self.ouvertes.discard(p)
                    try:
                        p.close()
                    except OSError:
                        pass

    def vues(self, hote=None, ixo=None):
        """Les demandes reçues, pour cet hôte, de la vérification d'ixo (vrai) ou du moteur (faux)."""
        with self.verrou:
            return [d for d in self.demandes if (hote is None or d[0] == hote)
                    and (ixo is None or d[2].startswith("ixo/") == ixo)]

    def arreter(self):
        """Le proxy s'arrête : plus d'écoute (connexion refusée), tunnels ouverts coupés."""
        self.fin = True
        self.ecoute.close()
        with self.verrou:
            ouvertes = list(self.ouvertes)
        for p in ouvertes:
            try:
                p.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def sans_noms_du_service(arguments, domaine):
    """Les arguments de dnsmasq sans les noms du service : « --local » les fait répondre NXDOMAIN,
    seul le proxy les connaît."""
    return [a for a in arguments if not (a.startswith("--host-record=") and ("." + domaine + ",") in a)]
