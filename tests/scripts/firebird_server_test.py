"""scripts/firebird-server.sh: the tests' server is their own and leaves the machine's alone.

A stand-in for a server the machine already runs (a process named "firebird" of the user
firebird) must outlive the script's stop; the system's security database must stay as it was;
our server listens on a port of its own and stops by its own process id.
"""

import hashlib
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'firebird-server.sh')
SEGURANCA_DO_SISTEMA = '/var/lib/firebird/3.0/system/security3.fdb'


def pronto():
    return (os.geteuid() == 0 and shutil.which('isql-fb') and os.path.exists('/usr/sbin/firebird')
            and shutil.which('setpriv'))


def responde(porta):
    try:
        with socket.create_connection(('127.0.0.1', porta), timeout=1):
            return True
    except OSError:
        return False


def resumo(caminho):
    if not os.path.exists(caminho):
        return None
    with open(caminho, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


@unittest.skipUnless(pronto(), 'needs root and the Firebird server package')
class ServidorProprio(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.mkdtemp(prefix='vardel-fb-')
        os.chmod(self.pasta, 0o755)
        self.env = dict(os.environ, VARDEL_FB_ESTADO=os.path.join(self.pasta, 'estado'),
                        VARDEL_SENHA_BD='Senha-De-Teste-1')
        self.env.pop('VARDEL_FB_PORTA', None)
        # The machine's own server, as far as process lists tell: "firebird" run by firebird.
        falso = os.path.join(self.pasta, 'firebird')
        shutil.copy('/bin/sleep', falso)
        os.chmod(falso, 0o755)
        self.alheio = subprocess.Popen(['setpriv', '--reuid', 'firebird', '--regid', 'firebird',
                                        '--init-groups', falso, '300'])
        self.addCleanup(self.alheio.wait)
        self.addCleanup(self.alheio.kill)
        self.addCleanup(shutil.rmtree, self.pasta, True)
        self.addCleanup(self.apaga_raiz)
        self.addCleanup(self.script, 'stop')

    def apaga_raiz(self):
        arquivo = os.path.join(self.env['VARDEL_FB_ESTADO'], 'raiz-servidor')
        if os.path.exists(arquivo):
            with open(arquivo) as f:
                shutil.rmtree(f.read().strip(), True)

    def script(self, *args):
        return subprocess.run(['bash', SCRIPT, *args], env=self.env, capture_output=True, text=True,
                              timeout=120)

    def test_start_and_stop_touch_only_our_own_server(self):
        seguranca_antes = resumo(SEGURANCA_DO_SISTEMA)

        r = self.script('start')
        self.assertEqual(r.returncode, 0, r.stderr)
        endereco = self.script('endereco').stdout.strip()
        self.assertRegex(endereco, r'^localhost/\d+$')
        porta = int(endereco.split('/')[1])
        self.assertNotEqual(porta, 3050)
        self.assertTrue(responde(porta))
        self.assertEqual(self.script('status').returncode, 0)

        # A database through it, with the suite's user: the server is usable as the tests use it.
        dados = os.path.join(self.pasta, 'dados')
        os.mkdir(dados)
        shutil.chown(dados, 'firebird', 'firebird')
        sql = "create database '%s:%s';\nselect 1 from rdb$database;\n" % (endereco, os.path.join(dados, 'x.fdb'))
        r = subprocess.run(['isql-fb', '-q'], input=sql, capture_output=True, text=True, timeout=60,
                           env=dict(os.environ, ISC_USER='DOAOYGXHP4', ISC_PASSWORD='Senha-De-Teste-1'))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

        # A second start finds it running; the password never reaches the output.
        r = self.script('start')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn('Senha-De-Teste-1', r.stdout + r.stderr)

        self.assertEqual(self.script('stop').returncode, 0)
        for _ in range(50):
            if not responde(porta):
                break
            time.sleep(0.1)
        self.assertFalse(responde(porta))
        self.assertNotEqual(self.script('status').returncode, 0)

        self.assertIsNone(self.alheio.poll(), "stop ended a server that is not the tests' own")
        self.assertEqual(resumo(SEGURANCA_DO_SISTEMA), seguranca_antes,
                         "the system's security database was changed")

    def test_a_taken_port_is_refused(self):
        ocupante = socket.socket()
        ocupante.bind(('127.0.0.1', 0))
        ocupante.listen(1)
        self.addCleanup(ocupante.close)
        self.env['VARDEL_FB_PORTA'] = str(ocupante.getsockname()[1])
        r = self.script('start')
        self.assertNotEqual(r.returncode, 0)
        self.assertIn('taken by another program', r.stderr)


if __name__ == '__main__':
    unittest.main()
