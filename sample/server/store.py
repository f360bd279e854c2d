"""The game server's lasting records in one SQLite file: the accounts, their roles with the
place each last stood, and the sessions of the roles in the world (what a reconnect needs).
A restarted server reads them back, so a role keeps its place and a client that lost its
link while the server was down reconnects and plays on.

Tokens and connection keys are kept only as digests: a check compares digests. Every write
is committed at once; without a file the records live in memory for the server's life."""
import hashlib
import sqlite3
import threading

SCHEMA_VERSION = 1

SCHEMA = """
CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
    user_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    token_digest TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS roles (
    role_guid INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES accounts (user_id),
    name TEXT NOT NULL UNIQUE,
    base BLOB NOT NULL,
    scene INTEGER,
    x REAL,
    y REAL);
CREATE TABLE IF NOT EXISTS sessions (
    role_guid INTEGER PRIMARY KEY REFERENCES roles (role_guid),
    token_digest TEXT NOT NULL,
    key_digest TEXT NOT NULL,
    instance_id INTEGER);
"""


class StoreError(Exception):
    """The file is no store of this server (not SQLite, or a later layout)."""


def digest(secret):
    """The digest that stands for a token or a key text."""
    return hashlib.sha256(str(secret).encode("utf-8")).hexdigest()


class Store:
    def __init__(self, path=":memory:"):
        self.lock = threading.Lock()
        try:
            # Autocommit: each statement is its own transaction, durable once it returns.
            self.db = sqlite3.connect(str(path), check_same_thread=False, isolation_level=None)
            version = self.db.execute("PRAGMA user_version").fetchone()[0]
            if version > SCHEMA_VERSION:
                raise StoreError(f"the store '{path}' has layout {version}; this server reads {SCHEMA_VERSION}")
            # A crash of the server loses no committed write; only a power cut may lose the last ones.
            self.db.execute("PRAGMA journal_mode = WAL")
            self.db.execute("PRAGMA synchronous = NORMAL")
            self.db.execute("PRAGMA foreign_keys = ON")
            self.db.executescript(SCHEMA)
            self.db.execute(f"PRAGMA user_version = {SCHEMA_VERSION}")
        except sqlite3.DatabaseError as error:
            raise StoreError(f"the store '{path}' cannot be used: {error}") from None

    def close(self):
        self.db.close()

    def run(self, sql, parameters=()):
        with self.lock:
            return self.db.execute(sql, parameters).fetchall()

    # ---- Reading back ----

    def opened(self, now):
        """The server's opening time: the first start's, kept from then on."""
        self.run("INSERT OR IGNORE INTO meta (name, value) VALUES ('opened', ?)", (now,))
        return self.run("SELECT value FROM meta WHERE name = 'opened'")[0][0]

    def accounts(self):
        """(user id, name, token digest) of every account."""
        return self.run("SELECT user_id, name, token_digest FROM accounts ORDER BY user_id")

    def roles(self):
        """(role guid, user id, serialised RoleBaseInfo, scene, x, y) of every role; the place
        is None for a role that never stood in a scene."""
        return self.run("SELECT role_guid, user_id, base, scene, x, y FROM roles ORDER BY role_guid")

    def sessions(self):
        """(role guid, token digest, key digest, instance id) of every role in the world."""
        return self.run("SELECT role_guid, token_digest, key_digest, instance_id FROM sessions")

    # ---- Writing ----

    def add_account(self, user_id, name):
        self.run("INSERT INTO accounts (user_id, name) VALUES (?, ?)", (user_id, name))

    def set_account_token(self, user_id, token_digest):
        self.run("UPDATE accounts SET token_digest = ? WHERE user_id = ?", (token_digest, user_id))

    def add_role(self, role_guid, user_id, name, base):
        self.run("INSERT INTO roles (role_guid, user_id, name, base) VALUES (?, ?, ?, ?)",
                 (role_guid, user_id, name, base))

    def set_place(self, role_guid, scene, x, y):
        self.run("UPDATE roles SET scene = ?, x = ?, y = ? WHERE role_guid = ?", (scene, x, y, role_guid))

    def set_session(self, role_guid, token_digest, key_digest, instance_id):
        self.run("INSERT OR REPLACE INTO sessions (role_guid, token_digest, key_digest, instance_id) "
                 "VALUES (?, ?, ?, ?)", (role_guid, token_digest, key_digest, instance_id))
